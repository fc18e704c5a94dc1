#include "engine/fsm/fsm_actions.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/box.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/template.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_resources.h"

namespace engine {

namespace {

void SendSelf(FsmAction& a, const std::string& event) {
  if (!event.empty()) a.machine().SendEvent(event);
}

std::string Where(const FsmAction& a) {
  return a.machine().Describe() + " state '" + a.state().name() + "' action '" + a.typeName() + "'";
}

}  // namespace

// ---- Wait ---------------------------------------------------------------------------------

void FsmWait::OnEnter() {
  m_Elapsed = 0;
  if (time.Value() <= 0) Done();
}

void FsmWait::OnUpdate() {
  m_Elapsed += Time::deltaTime();
  if (m_Elapsed >= time.Value()) Done();
}

void FsmWait::Done() {
  Finish();
  SendSelf(*this, finishEvent);
}

// ---- events -------------------------------------------------------------------------------

void FsmSendEvent::OnEnter() {
  if (!event.IsNone() && !event.Value().empty()) machine().SendEvent(target, event.Value(), delay.Value());
  Finish();
}

// ---- variables ------------------------------------------------------------------------------

void FsmAddInt::OnEnter() {
  variable.Set(variable.Value() + add.Value());
  if (!everyFrame) Finish();
}
void FsmAddInt::OnUpdate() { variable.Set(variable.Value() + add.Value()); }

void FsmAddFloat::Apply(bool frame) {
  float step = add.Value();
  if (perSecond) step *= frame ? Time::deltaTime() : 0.0f;
  variable.Set(variable.Value() + step);
}
void FsmAddFloat::OnEnter() {
  // Per second, the entry itself adds nothing: the frames do.
  if (!perSecond) Apply(false);
  if (!everyFrame) Finish();
}
void FsmAddFloat::OnUpdate() { Apply(true); }

void FsmToggleBool::OnEnter() {
  variable.Set(!variable.Value());
  Finish();
}

void FsmIntCompare::Compare() {
  int x = a.Value(), y = b.Value();
  SendSelf(*this, x == y ? equal : x < y ? less : greater);
}
void FsmIntCompare::OnEnter() {
  Compare();
  if (!everyFrame) Finish();
}
void FsmIntCompare::OnUpdate() { Compare(); }

void FsmFloatCompare::Compare() {
  float x = a.Value(), y = b.Value();
  if (std::fabs(x - y) <= tolerance.Value())
    SendSelf(*this, equal);
  else
    SendSelf(*this, x < y ? less : greater);
}
void FsmFloatCompare::OnEnter() {
  Compare();
  if (!everyFrame) Finish();
}
void FsmFloatCompare::OnUpdate() { Compare(); }

void FsmBoolTest::Test() { SendSelf(*this, value.Value() ? isTrue : isFalse); }
void FsmBoolTest::OnEnter() {
  Test();
  if (!everyFrame) Finish();
}
void FsmBoolTest::OnUpdate() { Test(); }

void FsmStringCompare::Compare() {
  std::string x = a.Value(), y = b.Value();
  if (ignoreCase) {
    auto lower = [](std::string& s) {
      std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    };
    lower(x);
    lower(y);
  }
  SendSelf(*this, x == y ? equal : notEqual);
}
void FsmStringCompare::OnEnter() {
  Compare();
  if (!everyFrame) Finish();
}
void FsmStringCompare::OnUpdate() { Compare(); }

void from_json(const nlohmann::json& j, FsmIntCase& c) {
  if (!j.is_object() || !j.contains("value") || !j["value"].is_number_integer() || !j.contains("event") ||
      !j["event"].is_string() || j.size() != 2)
    throw nlohmann::json::type_error::create(302, "a case is {\"value\": <int>, \"event\": <name>}", &j);
  c.value = engine::JsonToInt(j["value"]);
  c.event = j["event"].get<std::string>();
}

void FsmIntSwitch::Switch() {
  int v = value.Value();
  for (auto& c : cases)
    if (c.value == v) return SendSelf(*this, c.event);
  SendSelf(*this, defaultEvent);
}
void FsmIntSwitch::OnEnter() {
  Switch();
  if (!everyFrame) Finish();
}
void FsmIntSwitch::OnUpdate() { Switch(); }

void FsmRandomInt::OnEnter() {
  int lo = min.Value(), hi = max.Value();
  if (!inclusiveMax) --hi;
  if (hi < lo) {
    store.Set(lo);
  } else {
    store.Set(FsmGlobals::Of().random().Between(lo, hi));
  }
  Finish();
}

void FsmLog::OnEnter() {
  std::string msg = text.Value();
  if (FsmVariable* v = value.variable()) msg += (msg.empty() ? "" : " ") + v->ToString();
  if (level == "error")
    Log::Error(msg);
  else if (level == "warning")
    Log::Warning(msg);
  else
    Log::Info(msg);
  Finish();
}

// ---- objects ---------------------------------------------------------------------------------

void FsmActivateGameObject::OnEnter() {
  GameObject* go = target.Resolve(*this);
  m_Done = go;
  bool on = activate.Value();
  // Finish first: deactivating the machine's own object stops the machine
  // inside this call.
  Finish();
  if (go) go->SetActive(on);
}

void FsmActivateGameObject::OnExit() {
  GameObject* go = m_Done.Get();
  m_Done.Reset();
  if (resetOnExit && go) go->SetActive(!activate.Value());
}

std::any FsmArg::Boxed() const {
  if (variable) return variable->Boxed();
  if (isObject) return object.Boxed();
  return literal;
}

void FsmCallMethod::Call() {
  GameObject* go = target.Resolve(*this);
  if (!go) {
    Log::Warningf("{}: no target object for '{}'", Where(*this), method);
    return;
  }
  const TypeRegistry& reg = TypeRegistry::Global();
  const TypeInfo* wanted = component.empty() ? nullptr : reg.Find(component);
  if (!component.empty() && !wanted) {
    Log::Errorf("{}: unknown component type '{}'", Where(*this), component);
    return;
  }
  Component* receiver = nullptr;
  for (auto& c : go->components()) {
    if (c->IsBeingDestroyed()) continue;
    const TypeInfo* t = reg.TypeOf(*c);
    if (!t || (wanted && !t->IsA(*wanted))) continue;
    if (t->FindMethod(method)) {
      receiver = c.get();
      break;
    }
  }
  if (!receiver) {
    Log::Errorf("{}: '{}' has no {} with a method '{}'", Where(*this), go->name(),
                component.empty() ? std::string("component") : component, method);
    return;
  }
  std::vector<std::any> boxed;
  boxed.reserve(args.size());
  for (auto& a : args) boxed.push_back(a.Boxed());
  try {
    std::any result = reg.Invoke(*receiver, method, boxed);
    if (FsmVariable* v = store.variable(); v && !v->SetBoxed(result))
      Log::Warningf("{}: the result of '{}' ({}) does not fit {} variable '{}'", Where(*this), method,
                    BoxTypeName(result), FsmVarTypeName(v->type()), v->name());
  } catch (const BoxError& e) {
    Log::Errorf("{}: {}", Where(*this), e.what());
  }
}
void FsmCallMethod::OnEnter() {
  Call();
  if (!everyFrame) Finish();
}
void FsmCallMethod::OnUpdate() { Call(); }

// ---- tweens ----------------------------------------------------------------------------------

void FsmTweenAction::OnEnter() {
  GameObject* go = target.Resolve(*this);
  if (!go) {
    Finish();
    SendSelf(*this, finishEvent);
    return;
  }
  m_Tween = Start(go->transform(), to.Value(), duration.Value());
  m_Tween.SetEase(ease.value).SetDelay(delay.Value());
  if (!finishOnComplete) {
    Finish();
    return;
  }
  // The callback may come after the state (or the machine) is gone.
  WeakRef<FsmAction> self(this);
  std::uint64_t serial = ++m_Serial;
  m_Tween.OnComplete([self, serial] {
    auto* a = static_cast<FsmTweenAction*>(self.Get());
    if (!a || a->m_Serial != serial || a->finished()) return;
    a->m_Serial++;
    a->Finish();
    SendSelf(*a, a->finishEvent);
  });
}

void FsmTweenAction::OnExit() {
  ++m_Serial;
  if (finishOnComplete && !finished() && m_Tween.IsActive()) m_Tween.Kill();
  m_Tween = Tween();
}

Tween FsmScaleTween::Start(Transform& t, Vec3 v, float d) { return Tweens::Of().ScaleTo(t, v, d); }
Tween FsmMoveTween::Start(Transform& t, Vec3 v, float d) { return Tweens::Of().MoveLocalTo(t, v, d); }

// ---- sprites and text --------------------------------------------------------------------------

void FsmSetSprite::OnEnter() {
  Finish();
  GameObject* go = target.Resolve(*this);
  auto* r = go ? go->GetComponent<SpriteRenderer>() : nullptr;
  if (!r) {
    Log::Warningf("{}: {} has no SpriteRenderer", Where(*this), go ? "'" + go->name() + "'" : "the unset target");
    return;
  }
  r->SetSprite(sprite.Value());
}

void FsmSetText::OnEnter() {
  Finish();
  GameObject* go = target.Resolve(*this);
  const TypeRegistry& reg = TypeRegistry::Global();
  const TypeInfo* textType = reg.Find("Text");
  if (go && textType) {
    for (auto& c : go->components()) {
      const TypeInfo* t = reg.TypeOf(*c);
      if (!t || !t->IsA(*textType)) continue;
      std::string value = text.Value();
      if (t->FindMethod("SetText")) {
        std::any arg = value;
        reg.Invoke(*c, "SetText", std::span<const std::any>(&arg, 1));
        return;
      }
      if (const FieldInfo* f = t->FindField("text")) {
        LoadContext ctx;
        f->read(*c, nlohmann::json(value), ctx);
        return;
      }
    }
  }
  Log::Warningf("{}: {} has no Text", Where(*this), go ? "'" + go->name() + "'" : "the unset target");
}

// ---- codecs ---------------------------------------------------------------------------------------

void FieldCodec<FsmArg>::Read(const nlohmann::json& j, FsmArg& out, LoadContext& ctx) {
  out = FsmArg();
  FsmVariable* v = nullptr;
  if (detail::ReadFsmVarReference(j, std::nullopt, v, ctx)) {
    out.variable = v;
    return;
  }
  if (detail::IsFsmResourceJson(j)) {
    out.isObject = true;
    out.object = detail::ReadFsmResource(j, nullptr, ctx);
    return;
  }
  if (j.is_object() && j.contains("ref")) {
    out.isObject = true;
    auto holder = std::make_shared<GameObject*>(nullptr);
    detail::ReadReference(j, *holder, ctx);
    ctx.fixups.push_back([holder, &out] { out.object = *holder; });
    return;
  }
  FsmVariable::Storage value;
  if (j.is_array() && (j.size() == 2 || j.size() == 3) &&
      std::all_of(j.begin(), j.end(), [](const nlohmann::json& e) { return e.is_number(); })) {
    if (j.size() == 2) {
      detail::ReadFsmLiteral(j, FsmVarType::Vector2, value, ctx);
      out.literal = std::get<Vec2>(value);
    } else {
      detail::ReadFsmLiteral(j, FsmVarType::Vector3, value, ctx);
      out.literal = std::get<Vec3>(value);
    }
    return;
  }
  // Numbers are checked against the range of the type they are boxed as.
  if (j.is_number_integer()) {
    detail::ReadFsmLiteral(j, FsmVarType::Int, value, ctx);
    out.literal = std::get<int>(value);
    return;
  }
  if (j.is_number()) {
    detail::ReadFsmLiteral(j, FsmVarType::Float, value, ctx);
    out.literal = std::get<float>(value);
    return;
  }
  try {
    out.literal = BoxFromJson(j);
  } catch (const BoxError& e) {
    ctx.Fail(std::string("bad argument: ") + e.what());
  }
}

void FieldCodec<FsmEase>::Read(const nlohmann::json& j, FsmEase& out, LoadContext& ctx) {
  static const std::pair<const char*, Ease> kNames[] = {
      {"linear", Ease::Linear},         {"inQuad", Ease::InQuad},       {"outQuad", Ease::OutQuad},
      {"inOutQuad", Ease::InOutQuad},   {"inCubic", Ease::InCubic},     {"outCubic", Ease::OutCubic},
      {"inOutCubic", Ease::InOutCubic}, {"inQuart", Ease::InQuart},     {"outQuart", Ease::OutQuart},
      {"inOutQuart", Ease::InOutQuart}, {"inSine", Ease::InSine},       {"outSine", Ease::OutSine},
      {"inOutSine", Ease::InOutSine},   {"inBack", Ease::InBack},       {"outBack", Ease::OutBack},
      {"inOutBack", Ease::InOutBack},   {"outBounce", Ease::OutBounce},
  };
  if (!j.is_string()) ctx.Fail("an ease is a curve name such as \"outBack\"");
  std::string name = j.get<std::string>();
  for (auto& [n, e] : kNames)
    if (name == n) {
      out.value = e;
      return;
    }
  ctx.Fail("unknown ease '" + name + "'");
}

// ---- registration ---------------------------------------------------------------------------------

namespace {
template <class T>
void RegisterSet(TypeRegistry& r, const char* name) {
  r.Register<FsmSetValue<T>, FsmAction>(name, "fsm")
      .Field("variable", &FsmSetValue<T>::variable)
      .Field("value", &FsmSetValue<T>::value)
      .Field("everyFrame", &FsmSetValue<T>::everyFrame);
}
}  // namespace

void RegisterFsmActions(TypeRegistry& r) {
  r.Register<FsmWait, FsmAction>("Wait", "fsm")
      .Field("time", &FsmWait::time)
      .Field("finishEvent", &FsmWait::finishEvent);
  r.Register<FsmSendEvent, FsmAction>("SendEvent", "fsm")
      .Field("target", &FsmSendEvent::target)
      .Field("event", &FsmSendEvent::event)
      .Field("delay", &FsmSendEvent::delay);
  RegisterSet<bool>(r, "SetBool");
  RegisterSet<int>(r, "SetInt");
  RegisterSet<float>(r, "SetFloat");
  RegisterSet<std::string>(r, "SetString");
  r.Register<FsmAddInt, FsmAction>("AddInt", "fsm")
      .Field("variable", &FsmAddInt::variable)
      .Field("add", &FsmAddInt::add)
      .Field("everyFrame", &FsmAddInt::everyFrame);
  r.Register<FsmAddFloat, FsmAction>("AddFloat", "fsm")
      .Field("variable", &FsmAddFloat::variable)
      .Field("add", &FsmAddFloat::add)
      .Field("everyFrame", &FsmAddFloat::everyFrame)
      .Field("perSecond", &FsmAddFloat::perSecond);
  r.Register<FsmToggleBool, FsmAction>("ToggleBool", "fsm").Field("variable", &FsmToggleBool::variable);
  r.Register<FsmIntCompare, FsmAction>("IntCompare", "fsm")
      .Field("a", &FsmIntCompare::a)
      .Field("b", &FsmIntCompare::b)
      .Field("equal", &FsmIntCompare::equal)
      .Field("less", &FsmIntCompare::less)
      .Field("greater", &FsmIntCompare::greater)
      .Field("everyFrame", &FsmIntCompare::everyFrame);
  r.Register<FsmFloatCompare, FsmAction>("FloatCompare", "fsm")
      .Field("a", &FsmFloatCompare::a)
      .Field("b", &FsmFloatCompare::b)
      .Field("tolerance", &FsmFloatCompare::tolerance)
      .Field("equal", &FsmFloatCompare::equal)
      .Field("less", &FsmFloatCompare::less)
      .Field("greater", &FsmFloatCompare::greater)
      .Field("everyFrame", &FsmFloatCompare::everyFrame);
  r.Register<FsmBoolTest, FsmAction>("BoolTest", "fsm")
      .Field("value", &FsmBoolTest::value)
      .Field("isTrue", &FsmBoolTest::isTrue)
      .Field("isFalse", &FsmBoolTest::isFalse)
      .Field("everyFrame", &FsmBoolTest::everyFrame);
  r.Register<FsmStringCompare, FsmAction>("StringCompare", "fsm")
      .Field("a", &FsmStringCompare::a)
      .Field("b", &FsmStringCompare::b)
      .Field("ignoreCase", &FsmStringCompare::ignoreCase)
      .Field("equal", &FsmStringCompare::equal)
      .Field("notEqual", &FsmStringCompare::notEqual)
      .Field("everyFrame", &FsmStringCompare::everyFrame);
  r.Register<FsmIntSwitch, FsmAction>("IntSwitch", "fsm")
      .Field("value", &FsmIntSwitch::value)
      .Field("cases", &FsmIntSwitch::cases)
      .Field("defaultEvent", &FsmIntSwitch::defaultEvent)
      .Field("everyFrame", &FsmIntSwitch::everyFrame);
  r.Register<FsmActivateGameObject, FsmAction>("ActivateGameObject", "fsm")
      .Field("target", &FsmActivateGameObject::target)
      .Field("activate", &FsmActivateGameObject::activate)
      .Field("resetOnExit", &FsmActivateGameObject::resetOnExit);
  r.Register<FsmCallMethod, FsmAction>("CallMethod", "fsm")
      .Field("target", &FsmCallMethod::target)
      .Field("component", &FsmCallMethod::component)
      .Field("method", &FsmCallMethod::method)
      .Field("args", &FsmCallMethod::args)
      .Field("store", &FsmCallMethod::store)
      .Field("everyFrame", &FsmCallMethod::everyFrame);
  r.Register<FsmTweenAction, FsmAction>("FsmTweenAction", "fsm")
      .Field("target", &FsmTweenAction::target)
      .Field("to", &FsmTweenAction::to)
      .Field("duration", &FsmTweenAction::duration)
      .Field("delay", &FsmTweenAction::delay)
      .Field("ease", &FsmTweenAction::ease)
      .Field("finishOnComplete", &FsmTweenAction::finishOnComplete)
      .Field("finishEvent", &FsmTweenAction::finishEvent);
  r.Register<FsmScaleTween, FsmTweenAction>("ScaleTween", "fsm");
  r.Register<FsmMoveTween, FsmTweenAction>("MoveTween", "fsm");
  r.Register<FsmSetSprite, FsmAction>("SetSprite", "fsm")
      .Field("target", &FsmSetSprite::target)
      .Field("sprite", &FsmSetSprite::sprite);
  r.Register<FsmSetText, FsmAction>("SetText", "fsm")
      .Field("target", &FsmSetText::target)
      .Field("text", &FsmSetText::text);
  r.Register<FsmRandomInt, FsmAction>("RandomInt", "fsm")
      .Field("min", &FsmRandomInt::min)
      .Field("max", &FsmRandomInt::max)
      .Field("inclusiveMax", &FsmRandomInt::inclusiveMax)
      .Field("store", &FsmRandomInt::store);
  r.Register<FsmLog, FsmAction>("Log", "fsm")
      .Field("text", &FsmLog::text)
      .Field("value", &FsmLog::value)
      .Field("level", &FsmLog::level);
}

void RegisterFsmResourceKinds() {
  FsmResourceKinds::Register<Sprite>("sprite");
  FsmResourceKinds::Register<AudioClip>("audio");
  FsmResourceKinds::Register<TextAsset>("text");
  FsmResourceKinds::Register<Template>("template");
  FsmResourceKinds::Register<Font>("font");
  FsmResourceKinds::Register<AnimationClip>("animation");
  FsmResourceKinds::Register<AnimatorController>("animator");
}

void RegisterFsmTypes(TypeRegistry& r) {
  RegisterFsmResourceKinds();
  r.Register<FsmAction>("FsmAction", "fsm");
  StateMachine::RegisterType(r);
  RegisterFsmActions(r);
}

}  // namespace engine
