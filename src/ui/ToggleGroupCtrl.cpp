#include "ui/ToggleGroupCtrl.h"

#include "ui/UIEventManager.h"

namespace {
using PageHandler = engine::Event<std::int32_t>::Handler;
}

void ToggleGroupCtrl::OnCreate() {
  UIEventManager::Instance()->levelPageChange.Add(PageHandler(this, &ToggleGroupCtrl::ChangeShowToogle));
  toggleList.clear();
  for (engine::Transform* child : transform().children())
    if (auto* toggle = child->gameObject().GetComponent<engine::Toggle>()) toggleList.emplace_back(toggle);
}

void ToggleGroupCtrl::OnDestroy() {
  // The broadcast lives for the whole run; a destroyed group must leave it.
  UIEventManager::Instance()->levelPageChange.Remove(PageHandler(this, &ToggleGroupCtrl::ChangeShowToogle));
}

void ToggleGroupCtrl::ChangeShowToogle(std::int32_t index) {
  const auto count = static_cast<std::int32_t>(toggleList.size());
  const std::int32_t k = index >= 0 && index < count ? index : 0;
  for (std::int32_t i = 0; i < count; ++i)
    if (engine::Toggle* toggle = toggleList[static_cast<std::size_t>(i)].Get()) toggle->SetIsOn(i == k);
}
