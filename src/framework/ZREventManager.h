#pragma once
// The framework's event bus: handlers registered under an event name (the tag)
// on behalf of an owner object (the target). Raising calls the handlers at
// once, newest registration first; removal is only marked and purged once per
// frame by the director, so handlers may remove themselves or others while a
// raise walks the list.
//
// Targets are told apart by ZRTarget: an engine object by its address and
// instance id, so an object created where a destroyed one lived before the
// next purge is a new target and never takes over the dead one's entries.
//
// The instance is created by the director: ZREventManager::SetSP(...) installs
// it and SP() returns it (nullptr before the director has booted).

#include <any>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/delegate.h"
#include "framework/ZRTarget.h"

namespace Zarn {

// Arguments are read by position and type; callers without arguments pass an
// empty span.
using ZREventHandler = engine::Delegate<void(const std::string& tag, std::span<const std::any> args)>;

class ZREventEntry {
 public:
  std::string tag;
  ZRTarget target;
  ZREventHandler func;
  bool isDirty = false;

  void Init(std::string Tag, ZRTarget Target, ZREventHandler Handler);
  void Destory();
  void Execute(std::span<const std::any> args) const;
};

class ZREventManager {
 public:
  ZREventManager() = default;
  ZREventManager(const ZREventManager&) = delete;
  ZREventManager& operator=(const ZREventManager&) = delete;

  static ZREventManager* SP();
  // Replaces the process-wide instance (nullptr drops it).
  static void SetSP(std::unique_ptr<ZREventManager> instance);

  // A second registration of the same (tag, target) keeps the first handler;
  // one marked for removal is revived with its original handler.
  void AddEvent(std::string_view tag, ZREventHandler handler, ZRTarget target);
  void RemoveEvent(std::string_view tag, ZRTarget target);
  void RemoveAllEvent(ZRTarget target);
  void ExecuteEvent(std::string_view tag, std::span<const std::any> args);
  void ExecuteEvent(std::string_view tag) { ExecuteEvent(tag, {}); }
  // The purge; once per frame, after all other updates.
  void Update();

  // Read access for diagnostics and tests.
  bool HasTarget(ZRTarget target) const { return m_targetMaps.contains(target); }
  // The tag's list in stored order (raises walk it from the back); nullptr
  // when the tag was never registered.
  const std::vector<std::unique_ptr<ZREventEntry>>* TagList(std::string_view tag) const;

 private:
  struct TagHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  using TagList_t = std::vector<std::unique_ptr<ZREventEntry>>;
  using TargetList = std::vector<ZREventEntry*>;

  ZREventEntry* _addListenerMap(std::string_view tag, ZREventHandler handler, ZRTarget target);
  static ZREventEntry* _findTagToEntry(const TargetList& arr, std::string_view tag);
  // Unordered removal: the last element takes the removed one's place.
  template <class List>
  static void _arrRemoveItem(List& arr, const ZREventEntry* item, std::size_t len);
  void markForRemoval(ZREventEntry* entry);

  // The tag lists own the entries; target lists and the remove list point
  // into them.
  std::unordered_map<ZRTarget, TargetList, ZRTarget::Hash> m_targetMaps;
  std::unordered_map<std::string, TagList_t, TagHash, std::equal_to<>> m_tagMaps;
  std::vector<ZREventEntry*> m_removeList;
  bool m_isRemoveDirty = false;
  // A purge asked for from inside a handler waits for the outermost raise to
  // end, so no walk ever sees its list shrink under it.
  int m_raiseDepth = 0;
};

}  // namespace Zarn
