#pragma once
// The registry of screen controllers by UI id (spelled so). It drives the
// controllers from the UI events on the bus; events for ids nobody
// registered do nothing.

#include <any>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "framework/ZRSingleton.h"
#include "ui/ZRUIBaseCtrl.h"

namespace Zarn {

class ZRUIMananger : public ZRSingleton<ZRUIMananger> {
 public:
  // An id is registered once: a second registration is reported and the
  // first controller stays. Returns whether the controller was taken.
  bool RegisterUICtrl(std::int32_t uiName, std::unique_ptr<ZRUIBaseCtrl> ctrl);
  // Destroys the view of the id's controller, then drops the controller.
  void RemoveUICtrl(std::int32_t uiName);
  ZRUIBaseCtrl* GetUICtrl(std::int32_t uiName) const;

  std::unordered_map<std::int32_t, std::unique_ptr<ZRUIBaseCtrl>> m_UIDics;

 private:
  friend class ZRSingleton<ZRUIMananger>;
  ZRUIMananger();
  // Subscribes to the current bus unless it already knows this manager: the
  // bus can be replaced (a second boot) while the manager lives on.
  void _subscribe();

  void _onCreateUI(const std::string& tag, std::span<const std::any> args);
  void _onShowUI(const std::string& tag, std::span<const std::any> args);
  void _onHideUI(const std::string& tag, std::span<const std::any> args);
  void _onDestroyUI(const std::string& tag, std::span<const std::any> args);
  void _onDestroyUIAll(const std::string& tag, std::span<const std::any> args);
  void _onUserData(const std::string& tag, std::span<const std::any> args);
  // The registered controller named by args[0], or null.
  ZRUIBaseCtrl* _ctrlOf(const std::string& tag, std::span<const std::any> args) const;
};

}  // namespace Zarn
