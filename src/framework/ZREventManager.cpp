#include "framework/ZREventManager.h"

#include <algorithm>
#include <utility>

namespace Zarn {

namespace {
std::unique_ptr<ZREventManager>& EventManagerInstance() {
  static std::unique_ptr<ZREventManager> instance;
  return instance;
}
}  // namespace

// ---- ZREventEntry ------------------------------------------------------------

void ZREventEntry::Init(std::string Tag, ZRTarget Target, ZREventHandler Handler) {
  tag = std::move(Tag);
  target = Target;
  func = std::move(Handler);
}

void ZREventEntry::Destory() {
  func.Reset();
  isDirty = false;
}

void ZREventEntry::Execute(std::span<const std::any> args) const { func(tag, args); }

// ---- ZREventManager ------------------------------------------------------------

ZREventManager* ZREventManager::SP() { return EventManagerInstance().get(); }

void ZREventManager::SetSP(std::unique_ptr<ZREventManager> instance) { EventManagerInstance() = std::move(instance); }

const std::vector<std::unique_ptr<ZREventEntry>>* ZREventManager::TagList(std::string_view tag) const {
  auto it = m_tagMaps.find(tag);
  return it == m_tagMaps.end() ? nullptr : &it->second;
}

void ZREventManager::AddEvent(std::string_view tag, ZREventHandler handler, ZRTarget target) {
  TargetList& list = m_targetMaps[target];
  ZREventEntry* entry = _findTagToEntry(list, tag);
  if (!entry) {
    list.push_back(_addListenerMap(tag, std::move(handler), target));
    return;
  }
  if (entry->isDirty) {
    // Revival keeps the handler the entry was created with.
    entry->isDirty = false;
    auto it = std::find(m_removeList.begin(), m_removeList.end(), entry);
    if (it != m_removeList.end()) m_removeList.erase(it);
  }
}

void ZREventManager::RemoveEvent(std::string_view tag, ZRTarget target) {
  auto it = m_targetMaps.find(target);
  if (it == m_targetMaps.end()) return;
  ZREventEntry* entry = _findTagToEntry(it->second, tag);
  if (!entry || entry->isDirty) return;
  markForRemoval(entry);
  m_isRemoveDirty = true;
}

void ZREventManager::RemoveAllEvent(ZRTarget target) {
  auto it = m_targetMaps.find(target);
  if (it == m_targetMaps.end() || it->second.empty()) return;
  TargetList& list = it->second;
  for (std::size_t i = list.size(); i-- > 0;)
    if (!list[i]->isDirty) markForRemoval(list[i]);
  m_isRemoveDirty = true;
}

void ZREventManager::ExecuteEvent(std::string_view tag, std::span<const std::any> args) {
  auto it = m_tagMaps.find(tag);
  if (it == m_tagMaps.end()) return;
  // Unordered-map nodes never move, so this reference survives handlers that
  // register new tags. The list itself may grow (handlers adding entries for
  // this tag), hence indexing afresh on every step; entries added during the
  // walk lie beyond the count taken here and wait for the next raise.
  const TagList_t& list = it->second;
  ++m_raiseDepth;
  for (std::size_t i = list.size(); i-- > 0;) {
    const ZREventEntry& entry = *list[i];
    if (!entry.isDirty) entry.Execute(args);
  }
  --m_raiseDepth;
}

void ZREventManager::Update() {
  if (!m_isRemoveDirty || m_raiseDepth > 0) return;
  for (std::size_t i = m_removeList.size(); i-- > 0;) {
    ZREventEntry* entry = m_removeList[i];
    auto tagIt = m_tagMaps.find(entry->tag);
    auto targetIt = m_targetMaps.find(entry->target);
    if (tagIt == m_tagMaps.end() || targetIt == m_targetMaps.end()) continue;
    const std::size_t len = targetIt->second.size();
    _arrRemoveItem(targetIt->second, entry, len);
    if (len == 1) m_targetMaps.erase(targetIt);
    // Removing from the owning tag list destroys the entry; nothing refers to
    // it any more after the target list has let go.
    _arrRemoveItem(tagIt->second, entry, tagIt->second.size());
  }
  m_removeList.clear();
  m_isRemoveDirty = false;
}

ZREventEntry* ZREventManager::_addListenerMap(std::string_view tag, ZREventHandler handler, ZRTarget target) {
  auto it = m_tagMaps.find(tag);
  if (it == m_tagMaps.end()) it = m_tagMaps.emplace(std::string(tag), TagList_t{}).first;
  auto entry = std::make_unique<ZREventEntry>();
  entry->Init(std::string(tag), target, std::move(handler));
  ZREventEntry* raw = entry.get();
  it->second.push_back(std::move(entry));
  return raw;
}

ZREventEntry* ZREventManager::_findTagToEntry(const TargetList& arr, std::string_view tag) {
  for (std::size_t i = arr.size(); i-- > 0;)
    if (arr[i]->tag == tag) return arr[i];
  return nullptr;
}

namespace {
const ZREventEntry* Raw(const ZREventEntry* p) { return p; }
const ZREventEntry* Raw(const std::unique_ptr<ZREventEntry>& p) { return p.get(); }
}  // namespace

template <class List>
void ZREventManager::_arrRemoveItem(List& arr, const ZREventEntry* item, std::size_t len) {
  if (len == 1) {
    arr.erase(arr.begin());
    return;
  }
  auto it = std::find_if(arr.begin(), arr.end(), [item](const auto& e) { return Raw(e) == item; });
  if (it == arr.end()) return;
  if (it != arr.end() - 1) *it = std::move(arr.back());
  arr.pop_back();
}

void ZREventManager::markForRemoval(ZREventEntry* entry) {
  entry->isDirty = true;
  m_removeList.push_back(entry);
}

}  // namespace Zarn
