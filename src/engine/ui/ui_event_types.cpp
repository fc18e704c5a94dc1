#include "engine/ui/ui_event_types.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_module.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine {

namespace {
// An enumeration written by name (or by its number) in scene JSON.
template <class E, std::size_t N>
void ReadNamedEnum(const nlohmann::json& j, E& out, LoadContext& ctx, const std::array<std::string_view, N>& names) {
  std::string allowed;
  for (auto n : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
  if (j.is_number_integer()) {
    const long long v = j.get<long long>();  // beyond it reads negative: refused below
    if (v < 0 || v >= static_cast<int>(N))
      ctx.Fail("value " + std::to_string(v) + " is out of range 0.." + std::to_string(N - 1));
    out = static_cast<E>(v);
    return;
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    for (std::size_t i = 0; i < N; ++i) {
      if (names[i] == s) {
        out = static_cast<E>(i);
        return;
      }
    }
    ctx.Fail("unknown value '" + s + "'; allowed: " + allowed);
  }
  ctx.Fail("expected one of " + allowed + " (or its number)");
}
}  // namespace

template <>
struct FieldCodec<ScrollMovementType> {
  static void Read(const nlohmann::json& j, ScrollMovementType& out, LoadContext& ctx) {
    ReadNamedEnum(j, out, ctx, std::array<std::string_view, 3>{"Unrestricted", "Elastic", "Clamped"});
  }
};
template <>
struct FieldCodec<SliderDirection> {
  static void Read(const nlohmann::json& j, SliderDirection& out, LoadContext& ctx) {
    ReadNamedEnum(j, out, ctx,
                  std::array<std::string_view, 4>{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
  }
};
template <>
struct FieldCodec<SelectableTransition> {
  static void Read(const nlohmann::json& j, SelectableTransition& out, LoadContext& ctx) {
    ReadNamedEnum(j, out, ctx, std::array<std::string_view, 2>{"None", "ColorTint"});
  }
};
template <>
struct FieldCodec<ColorBlock> {
  static void Read(const nlohmann::json& j, ColorBlock& out, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("colors must be an object of normalColor, highlightedColor, ...");
    auto read = [&](const char* key, Color& c) {
      if (j.contains(key)) FieldCodec<Color>::Read(j.at(key), c, ctx);
    };
    read("normalColor", out.normalColor);
    read("highlightedColor", out.highlightedColor);
    read("pressedColor", out.pressedColor);
    read("selectedColor", out.selectedColor);
    read("disabledColor", out.disabledColor);
    if (j.contains("colorMultiplier")) FieldCodec<float>::Read(j.at("colorMultiplier"), out.colorMultiplier, ctx);
  }
};

void RegisterUiEventTypes(TypeRegistry& r) {
  r.Register<EventSystem, Component>("EventSystem")
      .Field("sendNavigationEvents", &EventSystem::m_SendNavigationEvents)
      .Field("pixelDragThreshold", &EventSystem::m_DragThreshold)
      .Field("firstSelected", &EventSystem::m_FirstSelected);

  r.Register<BaseRaycaster, Component>("BaseRaycaster");
  r.Register<GraphicRaycaster, BaseRaycaster>("GraphicRaycaster");
  r.Register<Physics2DRaycaster, BaseRaycaster>("Physics2DRaycaster")
      .Field("eventMask", &Physics2DRaycaster::m_EventMask)
      .Field("maxRayIntersections", &Physics2DRaycaster::m_MaxRayIntersections);

  r.Register<BaseInputModule, Component>("BaseInputModule");
  r.Register<PointerInputModule, BaseInputModule>("PointerInputModule");

  r.Register<Selectable, Component>("Selectable")
      .Field("interactable", &Selectable::m_Interactable)
      .Field("targetGraphic", &Selectable::m_TargetGraphic)
      .Field("colors", &Selectable::m_Colors)
      .Field("transition", &Selectable::m_Transition);
  r.Register<Button, Selectable>("Button");
  r.Register<Toggle, Selectable>("Toggle").Field("isOn", &Toggle::m_IsOn).Field("graphic", &Toggle::m_Graphic);
  r.Register<Slider, Selectable>("Slider")
      .Field("fillRect", &Slider::m_FillRect)
      .Field("handleRect", &Slider::m_HandleRect)
      .Field("direction", &Slider::m_Direction)
      .Field("minValue", &Slider::m_MinValue)
      .Field("maxValue", &Slider::m_MaxValue)
      .Field("wholeNumbers", &Slider::m_WholeNumbers)
      .Field("value", &Slider::m_Value);
  r.Register<ScrollRect, Component>("ScrollRect")
      .Field("content", &ScrollRect::m_Content)
      .Field("viewport", &ScrollRect::m_Viewport)
      .Field("horizontal", &ScrollRect::m_Horizontal)
      .Field("vertical", &ScrollRect::m_Vertical)
      .Field("movementType", &ScrollRect::m_MovementType)
      .Field("elasticity", &ScrollRect::m_Elasticity)
      .Field("inertia", &ScrollRect::m_Inertia)
      .Field("decelerationRate", &ScrollRect::m_DecelerationRate)
      .Field("scrollSensitivity", &ScrollRect::m_ScrollSensitivity);
}

}  // namespace engine
