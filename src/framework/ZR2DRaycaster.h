#pragma once
// The scene camera's 2D raycaster: the library's 2D physics raycast, with
// every hit put to the IZRRaycastFilter components of its object. A hit on
// an object without filters counts; one with filters counts (once) when at
// least one of them says it is valid, and is dropped otherwise.

#include <cstdint>
#include <vector>

#include "engine/ui/raycaster.h"
#include "framework/IZRRaycastFilter.h"

namespace Zarn {

class ZR2DRaycaster : public engine::Physics2DRaycaster {
 public:
  ZR2DRaycaster();

  void Raycast(const engine::PointerEventData& eventData,
               std::vector<engine::RaycastResult>& resultAppendList) override;

  std::vector<engine::RaycastResult> m_RaycastResults;
  std::vector<IZRRaycastFilter*> m_ZRRaycastFilters;
  std::int32_t m_Count = 0;
};

}  // namespace Zarn
