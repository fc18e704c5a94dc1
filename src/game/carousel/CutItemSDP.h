#pragma once
// A carousel of pictures. The items sit along three curves of one running
// value: an item's curve time is its offset from the centre plus the value,
// and the curves give its scale, its horizontal place (0..1, 0.5 the centre,
// times `rangeX`) and its depth (0..1, deeper draws behind). "RightBtn" and
// "LeftBtn" turn the carousel by one place in `offsetTime` seconds; only the
// centre item can be clicked. The value is never wrapped: the curves' own
// wrap modes make the carousel endless.
//
// GnCutImgView reports the chosen item to the state machine on its object:
// the centre index goes into the integer variable `intValueName` and the
// machine enters `fsmName`.

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"

namespace engine {
class StateMachine;
}
class ScaleAlphaButton;

class GnItemView : public engine::Component {
 public:
  int index = 0;
  float offsetCenter = 0;
  engine::WeakRef<ScaleAlphaButton> bsBtn;

  // Local scale on all axes, local x, and the sibling index N × depth.
  void UpdateSelfInfo(float scale, float depth, float x, int count);

  void OnCreate() override;
};

class CutItemSDP : public engine::Component {
 public:
  engine::AnimCurve scaleCurve;
  engine::AnimCurve posCurve;
  engine::AnimCurve depthCurve;
  std::vector<engine::WeakRef<GnItemView>> itemArray;
  float rangeX = 0;
  int mCenterIndex = 0;
  float mFactor = 0;
  float curentValue = 0.5f;
  float targetValue = 0.5f;
  bool isTween = false;
  float offsetTime = 0.2f;
  float timer = 0;
  float percent = 0;
  float timerValue = 0;
  engine::WeakRef<ScaleAlphaButton> mRightBtn;
  engine::WeakRef<ScaleAlphaButton> mLeftBtn;

  void OnStart() override;
  void Update(float dt) override;

  // Called when the centre item is clicked.
  virtual void OnChoiceImg() {}

  void OnClickNextBtn();
  void OnClickLastBtn();
  void InitFunc();
  void UpdateView(float value);
  void UpdateClickAble();

 private:
  bool m_Ready = false;
};

class GnCutImgView : public CutItemSDP {
 public:
  std::string fsmName;
  std::string intValueName;
  engine::WeakRef<engine::StateMachine> mFsm;

  void OnStart() override;
  void OnChoiceImg() override;
};

namespace engine {
class TypeRegistry;
}
// CutItemSDP, GnItemView, GnCutImgView.
void RegisterCarouselTypes(engine::TypeRegistry& r);
