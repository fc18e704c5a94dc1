#include "data/AchievementVoCfgMgr.h"

#include <algorithm>

bool AchievementVoCfgMgr::Init(const std::optional<std::string>& text, std::string_view source) {
  if (!CCfg1KeyMgrTemplate::Init(text, source)) return false;
  AchievementVoLists.clear();
  AchievementVoLists.reserve(m_ItemTable.size());
  for (const auto& entry : m_ItemTable) AchievementVoLists.push_back(entry.second);
  std::sort(AchievementVoLists.begin(), AchievementVoLists.end(),
            [](const AchievementVo& x, const AchievementVo& y) { return Comparer(x, y) < 0; });
  return true;
}

int AchievementVoCfgMgr::Comparer(const AchievementVo& x, const AchievementVo& y) {
  return x.ID < y.ID ? -1 : (x.ID > y.ID ? 1 : 0);
}
