#include "ui/ZRImageGray.h"

#include "engine/ui/image.h"

namespace Zarn {

void ZRImageGray::OnCreate() {
  if (m_image) return;
  m_image = gameObject().GetComponent<engine::Image>();
  if (!m_image) return;
  m_Material = std::make_shared<engine::Material>(engine::Material::kDefaultShader);
  m_image->SetMaterial(m_Material);
  UpdateMaterial();
}

void ZRImageGray::SetIsGray(bool gray) {
  if (gray == m_IsGray) return;
  m_IsGray = gray;
  UpdateMaterial();
}

engine::Material* ZRImageGray::GetModifiedMaterial(engine::Material* base) {
  if (!base) return base;
  // Only the image's own material can be held: a material another modifier
  // made belongs to it.
  if (engine::Image* image = m_image.Get(); image && image->material().get() == base) m_Material = image->material();
  if (m_image) Apply(*base);
  return base;
}

void ZRImageGray::UpdateMaterial() {
  engine::Image* image = m_image.Get();
  if (!image) return;
  if (!m_Material) m_Material = image->material();
  Apply(*m_Material);
}

void ZRImageGray::Apply(engine::Material& material) const {
  if (m_IsGray)
    material.EnableKeyword(engine::Material::kGrayKeyword);
  else
    material.DisableKeyword(engine::Material::kGrayKeyword);
}

}  // namespace Zarn
