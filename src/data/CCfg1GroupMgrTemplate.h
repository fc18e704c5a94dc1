#pragma once
// A table whose records are grouped under a key; each group keeps the order
// of the records in the text.

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/IConfigManager.h"
#include "data/ITabItem.h"
#include "data/ZRJsonField.h"
#include "data/ZRTabParse.h"
#include "framework/ZRSingleton.h"

namespace Zarn {

template <class TManager, class TKey1, class TItem>
requires std::derived_from<TItem, ITabItemWith1Key<TKey1>> && std::default_initializable<TItem> && ZRListedRecord<TItem>
class CCfg1GroupMgrTemplate : public ZRSingleton<TManager>, public IConfigManager {
 public:
  using GroupType = std::vector<TItem>;
  using TableType = std::map<TKey1, GroupType>;

  virtual const TableType& ItemTable() const { return m_ItemTable; }

  bool Init(const std::optional<std::string>& text, std::string_view source = {}) override {
    if (!tab_detail::CanInit(text, source, !m_ItemTable.empty())) return false;
    // Records go straight into their groups; a bad one further on empties
    // the table again.
    const bool read = tab_detail::ReadRecords<TItem>(
        *text, source, [&](TItem&& item, std::size_t) { m_ItemTable[item.GetKey1()].push_back(std::move(item)); });
    if (!read) m_ItemTable = TableType{};
    return read;
  }

  virtual const GroupType* GetGroup(const TKey1& key1) const {
    auto it = m_ItemTable.find(key1);
    return it == m_ItemTable.end() ? nullptr : &it->second;
  }

  virtual const GroupType* operator[](const TKey1& key1) const { return GetGroup(key1); }

 protected:
  TableType m_ItemTable;
};

}  // namespace Zarn
