#include "framework/ZR2DRaycaster.h"

namespace Zarn {

ZR2DRaycaster::ZR2DRaycaster() {
  m_RaycastResults.reserve(64);
  m_ZRRaycastFilters.reserve(64);
}

void ZR2DRaycaster::Raycast(const engine::PointerEventData& eventData,
                            std::vector<engine::RaycastResult>& resultAppendList) {
  engine::Physics2DRaycaster::Raycast(eventData, m_RaycastResults);
  for (const engine::RaycastResult& hit : m_RaycastResults) {
    engine::GameObject* go = hit.gameObject.Get();
    if (!go) continue;
    go->GetComponents(m_ZRRaycastFilters);
    m_Count = static_cast<std::int32_t>(m_ZRRaycastFilters.size());
    if (m_Count == 0) {
      resultAppendList.push_back(hit);
    } else {
      for (IZRRaycastFilter* filter : m_ZRRaycastFilters) {
        if (filter->IsRaycastValid()) {
          resultAppendList.push_back(hit);
          break;
        }
      }
    }
    m_ZRRaycastFilters.clear();
  }
  m_RaycastResults.clear();
}

}  // namespace Zarn
