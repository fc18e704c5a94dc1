/*
 * Turns calls made through the in-process Java bridge into dialogs built from UI objects, and taps
 * on them into one end report. The registered static methods check their argument count and call
 * Show, which builds a canvas, lays out the panel and records its root in m_Open under a new id.
 * The buttons and the dim keep that id and call End, which closes the dialog through Dismiss and
 * then calls the stored handler or, without one, messages the scene object. A dialog can end only
 * while its id is in m_Open.
 */
#include "platform/desktop/DesktopDialogStandIn.h"

#include <algorithm>
#include <any>
#include <cctype>

#include "engine/bridge/java_bridge.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sorting_layers.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ZRDirector.h"
#include "framework/ZREngineConfig.h"
#include "ui/ZRDialogManager.h"
#include "ui/ZROverlayCanvas.h"

namespace Zarn {

namespace {

using engine::Vec2;

struct LocalTexts {
  const char* ok;
  const char* close;
  const char* tapOutside;
};

// Expects the codes LanguageCode returns; any other code gets the English texts.
LocalTexts TextsFor(const std::string& code) {
  if (code == "zh-cn") return {"确定", "关闭", "轻触空白处关闭"};
  if (code == "zh-hk") return {"確定", "關閉", "輕觸空白處關閉"};
  if (code == "jp") return {"OK", "閉じる", "外側をタップして閉じる"};
  if (code == "ko") return {"확인", "닫기", "바깥쪽을 눌러 닫기"};
  return {"OK", "Close", "Tap outside to close"};
}

// Panel metrics in design units of the reference resolution.
constexpr float kPanelWidth = 520;
constexpr float kPadding = 28;
// The width left between the side paddings: 520 - 2 * 28 = 464.
constexpr float kTextWidth = kPanelWidth - 2 * kPadding;
constexpr float kTitleHeight = 44;
constexpr float kGap = 18;
constexpr float kButtonHeight = 72;
constexpr float kHintHeight = 30;
constexpr float kMinMessage = 30;
constexpr float kMaxMessage = 560;

engine::RectTransform& Child(const char* name, engine::Transform& parent, Vec2 pos, Vec2 size) {
  engine::RectTransform& rt = engine::CreateUiObject(name, &parent);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return rt;
}

// Height the wrapped message takes in the panel.
float MessageHeight(engine::Text& message) {
  // Measured at the real wrap width in a box far taller than the panel allows (560 * 4 = 2240), so
  // the box does not limit the measurement. Show sets the final size afterwards.
  message.rectTransform().SetSizeDelta({kTextWidth, kMaxMessage * 4});
  float lo = 0, hi = 0;
  bool any = false;
  for (const auto& line : message.Layout()) {
    // The first line sets both bounds, so the starting zeros never count as part of the text.
    // Lines reaching from y = -60 up to y = -4 give a height of 56.
    lo = any ? std::min(lo, line.rect.y) : line.rect.y;
    hi = any ? std::max(hi, line.rect.yMax()) : line.rect.yMax();
    any = true;
  }
  // A message without lines counts as 0 and is raised to 30; one taller than 560 gets 560.
  return std::clamp(any ? hi - lo : 0.0f, kMinMessage, kMaxMessage);
}

// A button over the image of `go`, drawn in `colour` (no tint: the stand-in
// ends the dialog on the first tap anyway).
void OnClick(engine::GameObject& go, engine::Color colour, std::int32_t id, bool submitted) {
  auto& button = go.AddComponent<engine::Button>();
  button.SetTransition(engine::SelectableTransition::None);
  // The Image must be on `go` before this call, since its pointer is used unchecked.
  go.GetComponent<engine::Image>()->SetColor(colour);
  // The handler keeps the id and not the object, so a tap that comes after the end finds no entry
  // and does nothing.
  button.onClick.Add(
      engine::Event<>::Handler::FromCallable([id, submitted] { DesktopDialogStandIn::Instance().End(id, submitted); }));
}

std::string ArgText(engine::java::Args args, std::size_t i) { return engine::Unbox<std::string>(args[i]); }

// Runs before ArgText in each bridge method, so that the indexes used there are in range.
void CheckArity(const char* method, engine::java::Args args, std::size_t n) {
  if (args.size() != n)
    throw engine::java::JavaException(std::string(method) + " takes " + std::to_string(n) + " arguments, got " +
                                      std::to_string(args.size()));
}

}  // namespace

DesktopDialogStandIn& DesktopDialogStandIn::Instance() {
  static DesktopDialogStandIn instance;
  return instance;
}

std::string DesktopDialogStandIn::LanguageCode(const std::string& systemLanguage) {
  std::string lang = systemLanguage;
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
  // outside ASCII can have as plain char.
  std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
  std::replace(lang.begin(), lang.end(), '_', '-');
  if (lang.starts_with("zh")) {
    // Matching by prefix lets longer tags through: "zh_Hant_TW" has become "zh-hant-tw" here and
    // yields "zh-hk", while "zh-Hans-CN" or a bare "zh" yields "zh-cn".
    const bool traditional = lang.starts_with("zh-tw") || lang.starts_with("zh-hk") || lang.starts_with("zh-mo") ||
                             lang.starts_with("zh-hant");
    return traditional ? "zh-hk" : "zh-cn";
  }
  if (lang.starts_with("ja")) return "jp";
  if (lang.starts_with("ko")) return "ko";
  return "en";
}

std::int32_t DesktopDialogStandIn::Show(const std::string& title, const std::string& message,
                                        const std::vector<ButtonSpec>& buttons, EndHandler onEnd) {
  // Checked before an id is taken, so a refused call uses none up.
  if (!engine::Engine::TryCurrent()) throw engine::java::JavaException("no running game to show the dialog in");
  const std::int32_t id = m_NextId++;
  const LocalTexts texts = TextsFor(LanguageCode(engine::Application::systemLanguage()));

  engine::RectTransform& root = engine::CreateUiObject("ZRNativeDialog " + std::to_string(id));
  engine::DontDestroyOnLoad(&root.gameObject());
  AddOverlayCanvas(root, kSortingOrder);
  auto& scaler = root.gameObject().AddComponent<engine::CanvasScaler>();
  scaler.SetUiScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
  if (ZRDirector* d = ZRDirector::SP()) {
    scaler.SetReferenceResolution(d->EngineConfig().ReferenceResolution());
    scaler.SetMatchWidthOrHeight(d->MatchWidthOrHeight());
  } else {
    // With no director, the resolution comes from a default configuration and the scaler keeps its
    // own match value.
    scaler.SetReferenceResolution(ZREngineConfig{}.ReferenceResolution());
  }
  root.gameObject().AddComponent<engine::GraphicRaycaster>();

  engine::RectTransform& dim = engine::CreateUiObject("Dim", &root);
  // Anchors on opposite corners with zero offsets stretch the dim over the whole root, so a tap
  // beside the panel lands on it and ends the dialog as not submitted.
  dim.SetAnchorMin({0, 0});
  dim.SetAnchorMax({1, 1});
  dim.SetOffsetMin({0, 0});
  dim.SetOffsetMax({0, 0});
  dim.gameObject().AddComponent<engine::Image>();
  OnClick(dim.gameObject(), {0, 0, 0, 0.55f}, id, false);

  // The height of 200 is provisional; it is replaced once the message has been measured.
  engine::RectTransform& panel = Child("Panel", root, {0, 0}, {kPanelWidth, 200});
  panel.gameObject().AddComponent<engine::Image>().SetColor({0.97f, 0.97f, 0.97f, 1});
  engine::RectTransform& titleRect = Child("Title", panel, {0, 0}, {kTextWidth, kTitleHeight});
  AddOverlayLabel(titleRect, title, 30, {0.12f, 0.12f, 0.14f, 1});
  engine::RectTransform& messageRect = Child("Message", panel, {0, 0}, {kTextWidth, kMinMessage});
  engine::Text& messageText = AddOverlayLabel(messageRect, message, 24, {0.3f, 0.3f, 0.33f, 1});
  const float messageHeight = MessageHeight(messageText);
  const float footer = buttons.empty() ? kHintHeight : kButtonHeight;
  // With buttons and a message at the minimum of 30: 28 + 44 + 18 + 30 + 27 + 72 + 28 = 247. With
  // the hint in place of the buttons the footer shrinks from 72 to 30, which gives 205.
  const float height = kPadding + kTitleHeight + kGap + messageHeight + kGap * 1.5f + footer + kPadding;
  panel.SetSizeDelta({kPanelWidth, height});

  // Laid out from the top edge of the panel down.
  float y = height / 2 - kPadding - kTitleHeight / 2;
  titleRect.SetAnchoredPosition({0, y});
  y -= kTitleHeight / 2 + kGap + messageHeight / 2;
  messageRect.SetSizeDelta({kTextWidth, messageHeight});
  messageRect.SetAnchoredPosition({0, y});
  y = -height / 2 + kPadding + footer / 2;

  if (buttons.empty()) {
    AddOverlayLabel(Child("Hint", panel, {0, y}, {kTextWidth, kHintHeight}), texts.tapOutside, 20, {0.5f, 0.5f, 0.53f, 1});
  }
  // The empty case is split off because size() - 1 would wrap around and the division would be by
  // zero. Two buttons get (464 - 18) / 2 = 223 each.
  const float width = buttons.empty() ? 0
                                      : (kTextWidth - kGap * static_cast<float>(buttons.size() - 1)) /
                                            static_cast<float>(buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const ButtonSpec& spec = buttons[i];
    // The row starts at the left edge of the text area; two buttons of 223 are centred at -120.5
    // and 120.5.
    const float x = -kTextWidth / 2 + width / 2 + static_cast<float>(i) * (width + kGap);
    engine::RectTransform& b = Child(spec.submits ? "OkButton" : "CloseButton", panel, {x, y}, {width, kButtonHeight});
    b.gameObject().AddComponent<engine::Image>();
    OnClick(b.gameObject(),
            spec.submits ? engine::Color{0.18f, 0.52f, 0.94f, 1} : engine::Color{0.86f, 0.86f, 0.88f, 1}, id,
            spec.submits);
    // A button without a label of its own gets the local text for its role.
    const std::string label = spec.label.empty() ? (spec.submits ? texts.ok : texts.close) : spec.label;
    engine::RectTransform& l = Child("Label", b, {0, 0}, {width - 12, kButtonHeight});
    AddOverlayLabel(l, label, 26, spec.submits ? engine::Color::White() : engine::Color{0.15f, 0.15f, 0.18f, 1});
  }
  m_Open[id] = &root.gameObject();
  // A handler is stored only when there is one, because End takes a missing entry to mean that the
  // scene object is to be told.
  if (onEnd) m_OnEnd[id] = std::move(onEnd);
  return id;
}

void DesktopDialogStandIn::Dismiss(std::int32_t id) {
  auto it = m_Open.find(id);
  if (it == m_Open.end()) return;
  // The reference is weak, so the root may already be gone; both map entries are removed either
  // way.
  if (engine::GameObject* go = it->second.Get()) engine::Destroy(go);
  m_Open.erase(it);
  m_OnEnd.erase(id);
}

void DesktopDialogStandIn::End(std::int32_t id, bool submitted) {
  // Two taps in one frame reach a dialog already ended.
  if (!m_Open.contains(id)) return;
  // Taken out before Dismiss, which would erase it. The dialog is closed by the time the handler
  // runs, so the handler may show another one.
  auto handler = m_OnEnd.extract(id);
  Dismiss(id);
  if (!handler.empty()) {
    handler.mapped()(submitted);
    return;
  }
  engine::java::SendMessage(ZRDialogManager::kObjectName, submitted ? "OnSubmit" : "OnCancel", std::to_string(id));
}

// Null both for an unknown id and for a dialog whose root was destroyed without Dismiss.
engine::GameObject* DesktopDialogStandIn::DialogObject(std::int32_t id) const {
  auto it = m_Open.find(id);
  return it == m_Open.end() ? nullptr : it->second.Get();
}

void RegisterDesktopDialogStandIn() {
  using engine::java::Args;
  // The lambdas may hold this reference because the instance is a function-local static that
  // outlives the call.
  auto& standIn = DesktopDialogStandIn::Instance();
  engine::java::InProcess()
      .Register(ZRDialogManager::kJavaClass)
      .Static("ZRShowDialog",
              [&standIn](Args a) -> std::any {
                CheckArity("ZRShowDialog", a, 2);
                // An empty button list makes Show draw the hint instead, so the dialog ends by a
                // tap outside the panel.
                return standIn.Show(ArgText(a, 0), ArgText(a, 1), {});
              })
      .Static("ZRShowDialogClose",
              [&standIn](Args a) -> std::any {
                CheckArity("ZRShowDialogClose", a, 3);
                return standIn.Show(ArgText(a, 0), ArgText(a, 1), {{ArgText(a, 2), false}});
              })
      .Static("ZRShowDialogOK",
              [&standIn](Args a) -> std::any {
                CheckArity("ZRShowDialogOK", a, 4);
                // The call passes the confirm label before the closing label, but the buttons are
                // listed the other way round, which puts the closing button on the left.
                return standIn.Show(ArgText(a, 0), ArgText(a, 1), {{ArgText(a, 3), false}, {ArgText(a, 2), true}});
              })
      .Static("ZRDissmissDialog", [&standIn](Args a) -> std::any {
        CheckArity("ZRDissmissDialog", a, 1);
        standIn.Dismiss(engine::Unbox<std::int32_t>(a[0]));
        return {};
      });
}

}  // namespace Zarn
