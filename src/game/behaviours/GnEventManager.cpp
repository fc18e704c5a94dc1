#include "game/behaviours/GnEventManager.h"

#include <algorithm>

namespace Gn {

void GnEventManager::AddEvent(const std::string& name, std::shared_ptr<GnEventEntry> _event) {
  if (!_event) return;
  auto& list = m_tagMaps[name];
  // Identity, not equal contents: two entries for one handler are both kept.
  if (std::find(list.begin(), list.end(), _event) == list.end()) list.push_back(std::move(_event));
}

void GnEventManager::ExecuteEvent(std::string_view tag, std::span<const std::any> args) {
  auto it = m_tagMaps.find(tag);
  if (it == m_tagMaps.end()) return;
  // A copy, so that handlers may register, or clear the table, while it is walked.
  const std::vector<std::shared_ptr<GnEventEntry>> entries = it->second;
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) (*e)->Execute(args);
}

void GnEventManager::ClearDic() { m_tagMaps.clear(); }

std::size_t GnEventManager::CountOf(std::string_view name) const {
  auto it = m_tagMaps.find(name);
  return it == m_tagMaps.end() ? 0 : it->second.size();
}

}  // namespace Gn
