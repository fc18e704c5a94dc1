#pragma once
// The level behaviours' own event bus, separate from the framework's: keyed by
// event name, delivered at once, newest registration first. There is no
// single unsubscription; the whole table is emptied with ClearDic() when the
// levels that use it end. An entry made on behalf of a component is skipped
// once that component is destroyed, so a handler never runs on a dead object.

#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "framework/Singleton.h"

namespace Gn {

using GnEventHandler = std::function<void(const std::string& name, std::span<const std::any> para)>;

class GnEventEntry {
 public:
  GnEventEntry(std::string _name, GnEventHandler hander) : name(std::move(_name)), Func(std::move(hander)) {}
  // The entry of a component: not called once `owner` is destroyed.
  GnEventEntry(std::string _name, GnEventHandler hander, const engine::Object* owner)
      : name(std::move(_name)), Func(std::move(hander)), m_Owner(owner ? owner->Liveness() : nullptr),
        m_HasOwner(owner != nullptr) {}

  std::string name;
  GnEventHandler Func;

  // False once the component the entry was made for is gone.
  bool IsLive() const { return !m_HasOwner || (m_Owner && m_Owner->alive); }
  void Execute(std::span<const std::any> para) const {
    if (Func && IsLive()) Func(name, para);
  }

 private:
  std::shared_ptr<engine::detail::Liveness> m_Owner;
  bool m_HasOwner = false;
};

class GnEventManager : public Zarn::Singleton<GnEventManager> {
 public:
  // Ignores a null entry and an entry already registered under `name`.
  void AddEvent(const std::string& name, std::shared_ptr<GnEventEntry> _event);
  void ExecuteEvent(std::string_view tag, std::span<const std::any> args = {});
  void ClearDic();

  // Entries under `name`, in registration order (for tests and diagnostics).
  std::size_t CountOf(std::string_view name) const;

 private:
  friend class Zarn::Singleton<GnEventManager>;
  GnEventManager() = default;

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<std::shared_ptr<GnEventEntry>>, NameHash, std::equal_to<>> m_tagMaps;
};

// The level bus's event names; each equals its field name.
struct GnEventName {
  static constexpr const char* OnClickJCPItem = "OnClickJCPItem";
  static constexpr const char* ChangeUIFillCount = "ChangeUIFillCount";
  static constexpr const char* PauseSliderChange = "PauseSliderChange";
  static constexpr const char* PauseMoveRepeat = "PauseMoveRepeat";
  static constexpr const char* Level22StopMove = "Level22StopMove";
  static constexpr const char* Level22StartMove = "Level22StartMove";
  static constexpr const char* Level22SpawnOver = "Level22SpawnOver";
};

}  // namespace Gn
