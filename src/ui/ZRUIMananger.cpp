#include "ui/ZRUIMananger.h"

#include <vector>

#include "engine/core/box.h"
#include "engine/core/log.h"
#include "framework/ZREventManager.h"
#include "ui/ZRUIEvent.h"

namespace Zarn {

ZRUIMananger::ZRUIMananger() { _subscribe(); }

void ZRUIMananger::_subscribe() {
  ZREventManager* bus = ZREventManager::SP();
  if (!bus || bus->HasTarget(this)) return;
  bus->AddEvent(ZRUIEvent::UICreate, ZREventHandler(this, &ZRUIMananger::_onCreateUI), this);
  bus->AddEvent(ZRUIEvent::UIShow, ZREventHandler(this, &ZRUIMananger::_onShowUI), this);
  bus->AddEvent(ZRUIEvent::UIHide, ZREventHandler(this, &ZRUIMananger::_onHideUI), this);
  bus->AddEvent(ZRUIEvent::UIDestory, ZREventHandler(this, &ZRUIMananger::_onDestroyUI), this);
  bus->AddEvent(ZRUIEvent::UIDestoryAll, ZREventHandler(this, &ZRUIMananger::_onDestroyUIAll), this);
  bus->AddEvent(ZRUIEvent::UIUserData, ZREventHandler(this, &ZRUIMananger::_onUserData), this);
}

bool ZRUIMananger::RegisterUICtrl(std::int32_t uiName, std::unique_ptr<ZRUIBaseCtrl> ctrl) {
  _subscribe();
  if (!ctrl) {
    engine::Log::Errorf("UI {}: cannot register an empty controller", uiName);
    return false;
  }
  auto [it, added] = m_UIDics.try_emplace(uiName, std::move(ctrl));
  if (!added) engine::Log::Errorf("UI {}: a controller is registered under this id already", uiName);
  return added;
}

void ZRUIMananger::RemoveUICtrl(std::int32_t uiName) {
  auto it = m_UIDics.find(uiName);
  if (it == m_UIDics.end()) return;
  it->second->DestoryUI();
  // DestoryUI may have raised events that changed the map.
  m_UIDics.erase(uiName);
}

ZRUIBaseCtrl* ZRUIMananger::GetUICtrl(std::int32_t uiName) const {
  auto it = m_UIDics.find(uiName);
  return it == m_UIDics.end() ? nullptr : it->second.get();
}

ZRUIBaseCtrl* ZRUIMananger::_ctrlOf(const std::string& tag, std::span<const std::any> args) const {
  if (args.empty()) return nullptr;
  try {
    return GetUICtrl(engine::Unbox<std::int32_t>(args[0]));
  } catch (const engine::BoxError& e) {
    engine::Log::Errorf("\"{}\" needs a UI id as its first argument: {}", tag, e.what());
    return nullptr;
  }
}

void ZRUIMananger::_onCreateUI(const std::string& tag, std::span<const std::any> args) {
  if (ZRUIBaseCtrl* ctrl = _ctrlOf(tag, args)) ctrl->CreateUI();
}

void ZRUIMananger::_onShowUI(const std::string& tag, std::span<const std::any> args) {
  if (ZRUIBaseCtrl* ctrl = _ctrlOf(tag, args))
    if (!ctrl->Show()) ctrl->CreateUI();
}

void ZRUIMananger::_onHideUI(const std::string& tag, std::span<const std::any> args) {
  if (ZRUIBaseCtrl* ctrl = _ctrlOf(tag, args))
    if (ctrl->IsShow()) ctrl->Hide();
}

void ZRUIMananger::_onDestroyUI(const std::string& tag, std::span<const std::any> args) {
  if (ZRUIBaseCtrl* ctrl = _ctrlOf(tag, args)) ctrl->DestoryUI();
}

void ZRUIMananger::_onDestroyUIAll(const std::string& /*tag*/, std::span<const std::any> /*args*/) {
  // By id, so that controllers a destroy hook registers or removes do not
  // upset the walk.
  std::vector<std::int32_t> ids;
  ids.reserve(m_UIDics.size());
  for (const auto& [id, ctrl] : m_UIDics) ids.push_back(id);
  for (std::int32_t id : ids)
    if (ZRUIBaseCtrl* ctrl = GetUICtrl(id)) ctrl->DestoryUI();
}

void ZRUIMananger::_onUserData(const std::string& tag, std::span<const std::any> args) {
  if (ZRUIBaseCtrl* ctrl = _ctrlOf(tag, args)) ctrl->SetUserData(args.size() > 1 ? args[1] : std::any{});
}

}  // namespace Zarn
