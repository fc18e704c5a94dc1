/*
 * Recomputes every visible slot's place and the row's width from scratch, writing only values that
 * differ, so a settled row changes no transforms.
 */
#include "game/bag/BagRowLayout.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

void BagRowLayout::LateUpdate(float) { Arrange(); }

void BagRowLayout::Arrange() {
  auto* content = dynamic_cast<engine::RectTransform*>(&transform());
  if (!content) return;
  int placed = 0;
  for (engine::Transform* child : content->children()) {
    auto* slot = dynamic_cast<engine::RectTransform*>(child);
    if (!slot || !slot->gameObject().activeSelf()) continue;
    // With the defaults, the first two visible slots get x 84 (24 + 60) and 220 (136 further).
    const float x = padding + static_cast<float>(placed) * (cellWidth + spacing) + cellWidth * 0.5f;
    if (slot->anchoredPosition().x != x || slot->anchoredPosition().y != 0) slot->SetAnchoredPosition({x, 0});
    ++placed;
  }
  // No slots means no gaps, never minus one.
  const float width =
      2 * padding + static_cast<float>(placed) * cellWidth + static_cast<float>(std::max(placed - 1, 0)) * spacing;
  if (content->sizeDelta().x != width) content->SetSizeDelta({width, content->sizeDelta().y});
}
