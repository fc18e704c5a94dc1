#pragma once
// A row of page marks centred on its own rect: one image per page, the
// current page's mark showing `selectedState`, the others `defaultState`.
// Marks are sized from the sprite (100 UI units per world unit) and, when
// `interactive`, tapping one (through its ZREventTriggerListener's OnClick)
// asks the page view to show that page.

#include <memory>

#include "engine/core/game_object.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/material.h"
#include "engine/ui/ui_resources.h"

namespace engine {
class Sprite;
class RectTransform;
}  // namespace engine

namespace Zarn {

class IZRPage;

class ZRPageIndicator : public engine::Component {
 public:
  // Adds `count` marks named "PageItem"; marks built before stay.
  void Build(int count);
  void ShowPage(int pageIndex);
  // Write-only in use: the page view hands itself over in its Init.
  void SetIPage(IZRPage* page);
  void OnPageItemClick(engine::GameObject* go, engine::PointerEventData& eventData);
  // Scene-file forms of the two sprites (a missing sprite is reported, not fatal).
  void SetDefaultStateRef(engine::UiSpriteRef s) { defaultState = std::move(s.sprite); }
  void SetSelectedStateRef(engine::UiSpriteRef s) { selectedState = std::move(s.sprite); }

  std::shared_ptr<engine::Sprite> defaultState;
  std::shared_ptr<engine::Sprite> selectedState;
  bool interactive = true;
  float space = 0;
  float m_PageItemWidth = 0;
  float m_PageItemHeight = 0;
  std::shared_ptr<engine::Material> material;
  int m_prevPage = 0;
  engine::WeakRef<engine::RectTransform> m_layer;

 private:
  IZRPage* page() const;
  void SetMarkSprite(int index, const std::shared_ptr<engine::Sprite>& sprite);

  IZRPage* m_IPage = nullptr;
  // Liveness of the page view behind m_IPage when it is a scene component.
  engine::WeakRef<engine::Object> m_IPageObject;
  bool m_IPageIsObject = false;
};

}  // namespace Zarn
