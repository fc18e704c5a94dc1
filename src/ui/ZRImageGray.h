#pragma once
// Grey mode for a UI image: switches the grey keyword of the material the
// image is drawn with. Without an image set in the template it takes the
// image of its own object and gives it a material of its own, so that greying
// one image leaves the others alone.

#include <memory>

#include "engine/core/game_object.h"
#include "engine/ui/material.h"

namespace engine {
class Image;
}

namespace Zarn {

class ZRImageGray : public engine::Component, public engine::IMaterialModifier {
 public:
  bool IsGray() const { return m_IsGray; }
  // Touches the material only when the value changes.
  void SetIsGray(bool gray);

  void OnCreate() override;
  // Keeps the material being drawn and applies the grey mode to it in place.
  engine::Material* GetModifiedMaterial(engine::Material* base) override;

  bool m_IsGray = false;
  engine::WeakRef<engine::Image> m_image;
  // The material the grey mode was last applied to (the image's own).
  std::shared_ptr<engine::Material> m_Material;

 private:
  void UpdateMaterial();
  void Apply(engine::Material& material) const;
};

}  // namespace Zarn
