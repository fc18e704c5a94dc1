#pragma once
// Image: draws a sprite (or a plain colour without one) over its rect.
//
// Simple images stretch the sprite over the rect (or fit it, keeping its
// aspect, when preserveAspect is set). Filled images draw a part of it:
// horizontal and vertical fills cut the rect from the fill origin; a radial
// fill sweeps around the centre from the origin edge, clockwise or not, as a
// triangle fan. The sweep is measured in the rect normalised to a square, so
// half a fill always covers half the rect.

#include <memory>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_resources.h"

namespace engine {

class Sprite;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Fill origins: horizontal Left 0, Right 1; vertical Bottom 0, Top 1;
// radial Bottom 0, Right 1, Top 2, Left 3.
enum class OriginHorizontal { Left, Right };
enum class OriginVertical { Bottom, Top };
enum class Origin360 { Bottom, Right, Top, Left };

class Image : public Graphic {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
  void SetSprite(std::shared_ptr<Sprite> s) { m_Sprite = std::move(s); }
  void SetSpriteRef(UiSpriteRef s) { m_Sprite = std::move(s.sprite); }
  // Drawn instead of the sprite while set.
  const std::shared_ptr<Sprite>& overrideSprite() const { return m_OverrideSprite ? m_OverrideSprite : m_Sprite; }
  void SetOverrideSprite(std::shared_ptr<Sprite> s) { m_OverrideSprite = std::move(s); }

  ImageType type() const { return m_Type; }
  void SetType(ImageType t) { m_Type = t; }
  FillMethod fillMethod() const { return m_FillMethod; }
  void SetFillMethod(FillMethod m) { m_FillMethod = m; }
  float fillAmount() const { return m_FillAmount; }
  // Clamped to 0..1.
  void SetFillAmount(float a);
  int fillOrigin() const { return m_FillOrigin; }
  void SetFillOrigin(int o) { m_FillOrigin = o; }
  bool fillClockwise() const { return m_FillClockwise; }
  void SetFillClockwise(bool v) { m_FillClockwise = v; }
  bool preserveAspect() const { return m_PreserveAspect; }
  void SetPreserveAspect(bool v) { m_PreserveAspect = v; }

  // A fill origin from a scene file: a number, or the name its fill method
  // uses (Left/Right, Bottom/Top, Bottom/Right/Top/Left), resolved against
  // the fill method set before it.
  struct SceneFillOrigin {
    int value = 0;
    std::string name;
  };
  void SetFillOriginFromScene(SceneFillOrigin o);

  // Sizes the rect to the drawn sprite's pixels (100 design pixels per unit).
  void SetNativeSize();

  void PopulateMesh(UiMesh& mesh) const override;
  std::shared_ptr<const SpriteImage> mainTexture() const override;

  ImageType m_Type = ImageType::Simple;
  FillMethod m_FillMethod = FillMethod::Radial360;
  float m_FillAmount = 1;
  int m_FillOrigin = 0;
  bool m_FillClockwise = true;
  bool m_PreserveAspect = false;

 private:
  Rect DrawingRect() const;
  void FillLinear(UiMesh& mesh, Rect r, Rect uv, Color32 c) const;
  void FillRadial(UiMesh& mesh, Rect r, Rect uv, Color32 c) const;

  std::shared_ptr<Sprite> m_Sprite;
  std::shared_ptr<Sprite> m_OverrideSprite;
};

}  // namespace engine
