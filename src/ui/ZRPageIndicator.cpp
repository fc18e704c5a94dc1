#include "ui/ZRPageIndicator.h"

#include "engine/core/engine.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/IZRPage.h"
#include "ui/ZREventTriggerListener.h"

namespace Zarn {

void ZRPageIndicator::Build(int count) {
  if (!defaultState || !selectedState) return;
  // Sprite bounds are in world units at 100 pixels per unit.
  m_PageItemWidth = defaultState->size().x * 100;
  m_PageItemHeight = defaultState->size().y * 100;
  const float step = m_PageItemWidth + space;
  for (int i = 0; i < count; ++i) {
    engine::RectTransform& rt = engine::CreateUiObject("PageItem", &transform());
    auto& image = rt.gameObject().AddComponent<engine::Image>();
    if (interactive)
      ZREventTriggerListener::Get(&rt.gameObject())
          ->OnClick.Add(ZREventTriggerListener::VoidDelegate1(this, &ZRPageIndicator::OnPageItemClick));
    image.SetSprite(i == m_prevPage ? selectedState : defaultState);
    if (material) image.SetMaterial(material);
    rt.SetSizeDelta({m_PageItemWidth, m_PageItemHeight});
    rt.SetLocalScale({1, 1, 1});
    rt.SetAnchoredPosition({step * static_cast<float>(i) - step * static_cast<float>(count - 1) * 0.5f, 0});
  }
}

void ZRPageIndicator::SetMarkSprite(int index, const std::shared_ptr<engine::Sprite>& sprite) {
  if (index < 0 || index >= transform().childCount()) return;
  if (auto* image = transform().GetChild(index)->gameObject().GetComponent<engine::Image>()) image->SetSprite(sprite);
}

void ZRPageIndicator::ShowPage(int pageIndex) {
  if (pageIndex == m_prevPage) return;
  SetMarkSprite(m_prevPage, defaultState);
  SetMarkSprite(pageIndex, selectedState);
  m_prevPage = pageIndex;
}

void ZRPageIndicator::SetIPage(IZRPage* page) {
  m_IPage = page;
  auto* object = dynamic_cast<engine::Object*>(page);
  m_IPageIsObject = object != nullptr;
  m_IPageObject = object;
}

IZRPage* ZRPageIndicator::page() const {
  if (!m_IPage) return nullptr;
  // A page view that is a scene component may be gone by now.
  if (m_IPageIsObject && !m_IPageObject) return nullptr;
  return m_IPage;
}

void ZRPageIndicator::OnPageItemClick(engine::GameObject* go, engine::PointerEventData&) {
  IZRPage* target = page();
  if (!target || !go) return;
  if (engine::Engine::Current().input().TouchCount() > 1) return;
  target->ShowPage(go->transform().GetSiblingIndex());
}

}  // namespace Zarn
