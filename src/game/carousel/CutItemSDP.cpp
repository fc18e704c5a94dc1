/*
 * Places a row of items along three curves and slides the whole row one place per button click.
 * OnStart wires the two turn buttons, then InitFunc checks the data, gives each item a fixed
 * offset and sets m_Ready, without which UpdateView and the click handlers do nothing. A click
 * only shifts targetValue and mCenterIndex and raises isTween. Update then moves the drawn value
 * from curentValue to targetValue, and at the end stores it and makes the new centre clickable.
 * GnCutImgView builds on this by passing the centre index to a state machine.
 */
#include "game/carousel/CutItemSDP.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "game/actions/EXHelpUtils.h"
#include "game/behaviours/LevelBehaviourUtil.h"
#include "ui/ScaleAlphaButton.h"

// ---- GnItemView ---------------------------------------------------------------

void GnItemView::OnCreate() { bsBtn = gameObject().GetComponent<ScaleAlphaButton>(); }

void GnItemView::UpdateSelfInfo(float scale, float depth, float x, int count) {
  engine::Transform& t = transform();
  t.SetLocalScale({scale, scale, scale});
  t.SetLocalPosition({x, t.localPosition().y, 0});
  // The fraction is cut off: 5 items at depth 0.5 give 2.5, so sibling index 2. A result that is
  // not finite goes to 0, because casting it to int is undefined.
  const float place = static_cast<float>(count) * depth;
  t.SetSiblingIndex(std::isfinite(place) ? static_cast<int>(place) : 0);
}

// ---- CutItemSDP ---------------------------------------------------------------

void CutItemSDP::OnStart() {
  engine::Transform* right = nullptr;
  engine::Transform* left = nullptr;
  for (int i = 0; i < transform().childCount(); ++i) {
    engine::Transform* child = transform().GetChild(i);
    // Only direct children are searched, and the first one of each name wins.
    if (!right && child->gameObject().name() == "RightBtn") right = child;
    if (!left && child->gameObject().name() == "LeftBtn") left = child;
  }
  mRightBtn = right ? right->gameObject().GetComponent<ScaleAlphaButton>() : nullptr;
  mLeftBtn = left ? left->gameObject().GetComponent<ScaleAlphaButton>() : nullptr;
  // The buttons are wired as a pair: if either is absent, neither gets a handler, but the items
  // are still laid out below.
  if (mRightBtn.Get() && mLeftBtn.Get()) {
    mRightBtn.Get()->onClick.Add(engine::Event<>::Handler(this, &CutItemSDP::OnClickNextBtn));
    mLeftBtn.Get()->onClick.Add(engine::Event<>::Handler(this, &CutItemSDP::OnClickLastBtn));
  }
  InitFunc();
}

// Each early return leaves m_Ready false, so after a data error the carousel stays still instead
// of sampling empty curves or dividing by zero items.
void CutItemSDP::InitFunc() {
  const int n = static_cast<int>(itemArray.size());
  if (n == 0) {
    level_behaviours::FieldError(*this, "CutItemSDP", "itemArray", "lists no items");
    return;
  }
  for (const auto& ref : itemArray)
    if (!ref.Get()) {
      level_behaviours::FieldError(*this, "CutItemSDP", "itemArray", "holds an object without GnItemView");
      return;
    }
  if (posCurve.times.empty() || scaleCurve.times.empty() || depthCurve.times.empty()) {
    level_behaviours::FieldError(*this, "CutItemSDP",
                                 posCurve.times.empty()     ? "posCurve"
                                 : scaleCurve.times.empty() ? "scaleCurve"
                                                            : "depthCurve",
                                 "has no keys");
    return;
  }
  // An even count has no true middle, so the left one of the two is taken: 5 items give index 2, 4
  // items give index 1.
  mCenterIndex = n % 2 == 1 ? n / 2 : n / 2 - 1;
  // 1 / N to four places, halves to the even neighbour.
  mFactor = static_cast<float>(std::nearbyint(10000.0 / n) * 0.0001);
  for (int i = 0; i < n; ++i) {
    GnItemView* item = itemArray[static_cast<std::size_t>(i)].Get();
    item->index = i;
    // With 5 items mFactor is 0.2 and the offsets run -0.4, -0.2, 0, 0.2, 0.4. At the starting
    // value 0.5 the centre item therefore samples the curves at 0.5.
    item->offsetCenter = mFactor * static_cast<float>(i - mCenterIndex);
    if (ScaleAlphaButton* button = item->bsBtn.Get())
      button->onClick.Add(engine::Event<>::Handler(this, &CutItemSDP::OnChoiceImg));
  }
  // Must come before UpdateView, which returns at once while this is false.
  m_Ready = true;
  UpdateView(curentValue);
  UpdateClickAble();
}

void CutItemSDP::UpdateView(float value) {
  if (!m_Ready) return;
  const int n = static_cast<int>(itemArray.size());
  for (const auto& ref : itemArray) {
    GnItemView* item = ref.Get();
    if (!item) continue;
    const float t = item->offsetCenter + value;
    // Subtracting 0.5 centres the row on x = 0: with rangeX 1000, a curve value of 0.7 puts the
    // item at 200.
    item->UpdateSelfInfo(scaleCurve.Evaluate(t), depthCurve.Evaluate(t), (posCurve.Evaluate(t) - 0.5f) * rangeX, n);
  }
}

void CutItemSDP::UpdateClickAble() {
  for (std::size_t i = 0; i < itemArray.size(); ++i) {
    GnItemView* item = itemArray[i].Get();
    if (!item) continue;
    if (ScaleAlphaButton* button = item->bsBtn.Get()) button->SetInteractable(static_cast<int>(i) == mCenterIndex);
  }
}

// Raising the value moves every item up the curves by one place, so the item with the next lower
// index reaches the centre. With 5 items, 0.5 becomes 0.7 and item 1 (offset -0.2) lands on 0.5.
// Clicks during a slide are dropped, which keeps the target one step from curentValue.
void CutItemSDP::OnClickNextBtn() {
  if (isTween || !m_Ready) return;
  targetValue += mFactor;
  if (--mCenterIndex < 0) mCenterIndex = static_cast<int>(itemArray.size()) - 1;
  isTween = true;
  timer = 0;
}

// The mirror step: the value falls and the index rises, from the last item round to 0. With 5
// items that wrap takes the value from 0.1 to -0.1, where item 0 samples at -0.5, so the curves
// have to repeat with period 1 to show it in the centre.
void CutItemSDP::OnClickLastBtn() {
  if (isTween || !m_Ready) return;
  targetValue -= mFactor;
  if (++mCenterIndex > static_cast<int>(itemArray.size()) - 1) mCenterIndex = 0;
  isTween = true;
  timer = 0;
}

void CutItemSDP::Update(float dt) {
  if (!isTween) return;
  timer += dt;
  // The last step draws targetValue itself, so a long frame cannot overshoot.
  if (timer > offsetTime) {
    UpdateView(targetValue);
    curentValue = targetValue;
    UpdateClickAble();
    isTween = false;
  } else {
    // With offsetTime 0 and a zero dt this branch is still reached, and the test avoids dividing
    // by zero.
    percent = offsetTime > 0 ? timer / offsetTime : 1.0f;
    // curentValue stays at the start of the slide until it ends, so this is linear: from 0.5 to
    // 0.7, 0.05 s into 0.2 s, gives 0.55.
    timerValue = curentValue + (targetValue - curentValue) * percent;
    UpdateView(timerValue);
  }
}

// ---- GnCutImgView -------------------------------------------------------------

void GnCutImgView::OnStart() {
  mFsm = gameObject().GetComponent<engine::StateMachine>();
  CutItemSDP::OnStart();
}

// The index is stored before the state change so that the entered state can read it. A missing
// variable is reported, yet the state still changes.
void GnCutImgView::OnChoiceImg() {
  engine::StateMachine* machine = mFsm.Get();
  if (!machine) return;
  if (engine::FsmVariable* v = machine->variables().Find(intValueName, engine::FsmVarType::Int)) {
    v->Set(mCenterIndex);
  } else {
    level_behaviours::FieldError(*this, "GnCutImgView", "intValueName",
                                 "names no integer variable '" + intValueName + "' of the state machine");
  }
  EXHelpUtils::ChangeFSMState(machine, fsmName);
}

void RegisterCarouselTypes(engine::TypeRegistry& r) {
  using engine::Component;
  r.Register<GnItemView, Component>("GnItemView")
      .Field("index", &GnItemView::index)
      .Field("offsetCenter", &GnItemView::offsetCenter)
      .Field("bsBtn", &GnItemView::bsBtn)
      .Method("UpdateSelfInfo", &GnItemView::UpdateSelfInfo);
  r.Register<CutItemSDP, Component>("CutItemSDP")
      .Field("scaleCurve", &CutItemSDP::scaleCurve)
      .Field("posCurve", &CutItemSDP::posCurve)
      .Field("depthCurve", &CutItemSDP::depthCurve)
      .Field("itemArray", &CutItemSDP::itemArray)
      .Field("rangeX", &CutItemSDP::rangeX)
      .Field("mCenterIndex", &CutItemSDP::mCenterIndex)
      .Field("mFactor", &CutItemSDP::mFactor)
      .Field("curentValue", &CutItemSDP::curentValue)
      .Field("targetValue", &CutItemSDP::targetValue)
      .Field("isTween", &CutItemSDP::isTween)
      .Field("offsetTime", &CutItemSDP::offsetTime)
      .Field("timer", &CutItemSDP::timer)
      .Field("percent", &CutItemSDP::percent)
      .Field("timerValue", &CutItemSDP::timerValue)
      .Field("mRightBtn", &CutItemSDP::mRightBtn)
      .Field("mLeftBtn", &CutItemSDP::mLeftBtn)
      .Method("OnClickNextBtn", &CutItemSDP::OnClickNextBtn)
      .Method("OnClickLastBtn", &CutItemSDP::OnClickLastBtn)
      .Method("OnChoiceImg", &CutItemSDP::OnChoiceImg)
      .Method("InitFunc", &CutItemSDP::InitFunc)
      .Method("UpdateView", &CutItemSDP::UpdateView)
      .Method("UpdateClickAble", &CutItemSDP::UpdateClickAble);
  // Names CutItemSDP as its base, so that type is registered first.
  r.Register<GnCutImgView, CutItemSDP>("GnCutImgView")
      .Field("fsmName", &GnCutImgView::fsmName)
      .Field("intValueName", &GnCutImgView::intValueName)
      .Field("mFsm", &GnCutImgView::mFsm);
}
