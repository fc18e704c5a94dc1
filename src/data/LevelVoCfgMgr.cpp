#include "data/LevelVoCfgMgr.h"

#include <algorithm>

bool LevelVoCfgMgr::Init(const std::optional<std::string>& text, std::string_view source) {
  if (!CCfg1KeyMgrTemplate::Init(text, source)) return false;
  LevelVoLists.clear();
  LevelVoLists.reserve(m_ItemTable.size());
  for (const auto& entry : m_ItemTable) LevelVoLists.push_back(entry.second);
  std::sort(LevelVoLists.begin(), LevelVoLists.end(),
            [](const LevelVo& x, const LevelVo& y) { return Comparer(x, y) < 0; });
  return true;
}

int LevelVoCfgMgr::Comparer(const LevelVo& x, const LevelVo& y) {
  return x.Order < y.Order ? -1 : (x.Order > y.Order ? 1 : 0);
}
