#pragma once
// Base of every screen controller: a plain object created once at start-up,
// registered with the UI manager under its UI id and kept for the whole run.
// The manager drives it from the UI events; nothing else opens or closes a
// screen.

#include <any>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {
class GameObject;
}

namespace Zarn {

class ZRUIBaseView;

class ZRUIBaseCtrl {
 public:
  ZRUIBaseCtrl() = default;
  virtual ~ZRUIBaseCtrl() = default;
  ZRUIBaseCtrl(const ZRUIBaseCtrl&) = delete;
  ZRUIBaseCtrl& operator=(const ZRUIBaseCtrl&) = delete;

  // Shown, or asked to show while its view is still missing.
  bool IsShow() const { return m_isShow || m_isLogicShow; }
  bool IsLogicShow() const { return m_isLogicShow; }
  bool IsUIRelationShip() const { return m_isUIRelationShip; }
  // Handed over by "ZRUIUserData" before the screen is shown; cleared when
  // the view is destroyed.
  const std::any& UserData() const { return m_userData; }
  void SetUserData(std::any data) { m_userData = std::move(data); }

  virtual void CreateUI() {}
  virtual void DestoryUI() {}
  // False when there is no view to show yet.
  virtual bool Show() { return false; }
  virtual void Hide() {}
  virtual void Link(engine::GameObject* /*go*/) {}
  virtual bool CompareView(const ZRUIBaseView* /*view*/) const { return false; }

  bool m_isShow = false;
  bool m_isLogicShow = false;
  bool m_isLoadingRes = false;
  bool m_isUIRelationShip = false;
  std::any m_userData;
};

// Raises a UI event with the UI id as its one argument; nothing without a bus.
void RaiseUIEvent(std::string_view tag, std::int32_t uiid);
// Raises a UI event with these arguments; nothing without a bus.
void RaiseUIEvent(std::string_view tag, std::span<const std::any> args);

}  // namespace Zarn
