#include "engine/ui/ui_types.h"

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

template <>
struct FieldCodec<RectTransform::SceneScale> {
  static void Read(const nlohmann::json& j, RectTransform::SceneScale& out, LoadContext& ctx) {
    try {
      detail::CheckFloats(j, ctx);
      if (j.is_number()) {
        float s = j.get<float>();
        out.value = {s, s, 1};
      } else if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
        out.value = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 1.0f};
      } else if (j.is_object()) {
        out.value = {j.value("x", 1.0f), j.value("y", 1.0f), j.value("z", 1.0f)};
      } else {
        ctx.Fail("a scale must be a number, [x, y], [x, y, z] or {\"x\", \"y\"}");
      }
    } catch (const nlohmann::json::exception& e) {
      ctx.Fail(std::string("bad scale: ") + e.what());
    }
  }
};

template <>
struct FieldCodec<Image::SceneFillOrigin> {
  static void Read(const nlohmann::json& j, Image::SceneFillOrigin& out, LoadContext& ctx) {
    if (j.is_number_integer()) {
      out.value = ReadNumber<int>(j, ctx);
      if (out.value < 0 || out.value > 3)
        ctx.Fail("fill origin " + std::to_string(out.value) + " is out of range 0..3");
    } else if (j.is_string()) {
      out.name = j.get<std::string>();
      if (out.name != "Left" && out.name != "Right" && out.name != "Bottom" && out.name != "Top")
        ctx.Fail("unknown fill origin '" + out.name + "'; allowed: Left, Right, Bottom, Top (or 0..3)");
    } else {
      ctx.Fail("a fill origin must be a name (Left, Right, Bottom, Top) or a number 0..3");
    }
  }
};

template <>
struct FieldCodec<RectTransform::DeferredOffset> {
  static void Read(const nlohmann::json& j, RectTransform::DeferredOffset& out, LoadContext& ctx) {
    FieldCodec<Vec2>::Read(j, out.value, ctx);
    out.fixups = &ctx.fixups;
  }
};

void RegisterUiTypes(TypeRegistry& r) {
  r.Register<RectTransform, Transform>("RectTransform")
      .Property("anchorMin", &RectTransform::SetAnchorMin)
      .Property("anchorMax", &RectTransform::SetAnchorMax)
      .Property("pivot", &RectTransform::SetPivot)
      .Property("sizeDelta", &RectTransform::SetSizeDelta)
      .Property("anchoredPosition", &RectTransform::SetAnchoredPosition)
      .Property("offsetMin", &RectTransform::SetOffsetMinDeferred)
      .Property("offsetMax", &RectTransform::SetOffsetMaxDeferred)
      .Property("rotation", static_cast<void (RectTransform::*)(float)>(&Transform::SetLocalRotation))
      .Property("z", &RectTransform::SetPositionZ)
      .Property("scale", &RectTransform::SetScaleFromScene)
      .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors);

  r.Register<Canvas, Component>("Canvas")
      .Field("renderMode", &Canvas::m_RenderMode)
      .Field("worldCamera", &Canvas::m_WorldCamera)
      .Field("planeDistance", &Canvas::m_PlaneDistance)
      .Property("sortingLayerName", &Canvas::SetSortingLayer)
      .Field("sortingOrder", &Canvas::m_SortingOrder)
      .Field("scaleFactor", &Canvas::m_ScaleFactor);

  r.Register<CanvasScaler, Component>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::m_UiScaleMode)
      .Field("referenceResolution", &CanvasScaler::m_ReferenceResolution)
      .Field("screenMatchMode", &CanvasScaler::m_ScreenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::m_ScaleFactor);

  r.Register<Graphic, Component>("Graphic")
      .Field("color", &Graphic::m_Color)
      .Field("raycastTarget", &Graphic::m_RaycastTarget)
      .Property("material", &Graphic::SetMaterial);

  r.Register<Image, Graphic>("Image")
      .Property("sprite", &Image::SetSpriteRef)
      .Field("imageType", &Image::m_Type)
      .Field("fillMethod", &Image::m_FillMethod)
      .Property("fillAmount", &Image::SetFillAmount)
      .Property("fillOrigin", &Image::SetFillOriginFromScene)
      .Field("fillClockwise", &Image::m_FillClockwise)
      .Field("preserveAspect", &Image::m_PreserveAspect)
      .Method("SetNativeSize", &Image::SetNativeSize);

  r.Register<RawImage, Graphic>("RawImage")
      .Property("texture", &RawImage::SetTextureRef)
      .Field("uvRect", &RawImage::m_UvRect)
      .Method("SetNativeSize", &RawImage::SetNativeSize);

  r.Register<Text, Graphic>("Text")
      .Field("text", &Text::m_Text)
      .Property("font", &Text::SetFontRef)
      .Field("fontSize", &Text::m_FontSize)
      .Field("alignment", &Text::m_Alignment)
      .Field("horizontalOverflow", &Text::m_HorizontalOverflow)
      .Field("verticalOverflow", &Text::m_VerticalOverflow)
      .Field("lineSpacing", &Text::m_LineSpacing)
      .Method("SetText", &Text::SetText);
}

}  // namespace engine
