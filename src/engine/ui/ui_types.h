#pragma once
// Registration of the UI library's components and their scene fields.
//
// Scene fields (lowerCamel, as the getters):
//   "rect" (RectTransform): anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition, offsetMin,
//       offsetMax, scale (a number, [x, y] or [x, y, z]), rotation, z
//   Canvas: renderMode, worldCamera ({"ref": id}), planeDistance, sortingLayerName, sortingOrder, scaleFactor
//   CanvasScaler: uiScaleMode, referenceResolution, screenMatchMode, matchWidthOrHeight, scaleFactor
//   every graphic: color, raycastTarget, material (a shader name or {"shader", "name", "keywords"})
//   Image: sprite, imageType ("type" names the component), fillMethod, fillAmount, fillOrigin, fillClockwise,
//   preserveAspect RawImage: texture, uvRect Text: text, font, fontSize, alignment, horizontalOverflow,
//   verticalOverflow, lineSpacing
// Enums are written by name ("Filled", "Radial360", "MiddleCenter", ...) or by number.

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/field_codec.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

class TypeRegistry;
class Resources;

// Needs the core and render types registered first.
void RegisterUiTypes(TypeRegistry& registry);

template <class E>
struct UiEnumNames {
  static constexpr bool kDefined = false;
};

#define ZARN_UI_ENUM_NAMES(E, what, ...)             \
  template <>                                        \
  struct UiEnumNames<E> {                            \
    static constexpr bool kDefined = true;           \
    static constexpr const char* kWhat = what;       \
    static constexpr std::array kNames{__VA_ARGS__}; \
  };

ZARN_UI_ENUM_NAMES(CanvasRenderMode, "render mode", "ScreenSpaceOverlay", "ScreenSpaceCamera")
ZARN_UI_ENUM_NAMES(CanvasScaleMode, "UI scale mode", "ConstantPixelSize", "ScaleWithScreenSize")
ZARN_UI_ENUM_NAMES(ScreenMatchMode, "screen match mode", "MatchWidthOrHeight", "Expand", "Shrink")
ZARN_UI_ENUM_NAMES(ImageType, "image type", "Simple", "Filled")
ZARN_UI_ENUM_NAMES(FillMethod, "fill method", "Horizontal", "Vertical", "Radial360")
ZARN_UI_ENUM_NAMES(TextAnchor, "alignment", "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                   "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
ZARN_UI_ENUM_NAMES(HorizontalWrapMode, "horizontal overflow", "Wrap", "Overflow")
ZARN_UI_ENUM_NAMES(VerticalWrapMode, "vertical overflow", "Truncate", "Overflow")
#undef ZARN_UI_ENUM_NAMES

// An enum by name or by number; anything else fails with the allowed names.
template <class E>
struct FieldCodec<E, std::enable_if_t<UiEnumNames<E>::kDefined>> {
  static void Read(const nlohmann::json& j, E& out, LoadContext& ctx) {
    using Names = UiEnumNames<E>;
    std::string allowed;
    for (const char* n : Names::kNames) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
    if (j.is_number_integer()) {
      auto v = j.get<long long>();
      if (v < 0 || v >= static_cast<long long>(Names::kNames.size()))
        ctx.Fail(std::string(Names::kWhat) + " " + std::to_string(v) + " is out of range; allowed: " + allowed);
      out = static_cast<E>(v);
      return;
    }
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      for (std::size_t i = 0; i < Names::kNames.size(); ++i)
        if (s == Names::kNames[i]) {
          out = static_cast<E>(i);
          return;
        }
      ctx.Fail("unknown " + std::string(Names::kWhat) + " '" + s + "'; allowed: " + allowed);
    }
    ctx.Fail(std::string("a ") + Names::kWhat + " must be one of: " + allowed);
  }
};

}  // namespace engine
