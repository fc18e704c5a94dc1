#pragma once
// A table with one key per record, kept in key order.

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/IConfigManager.h"
#include "data/ITabItem.h"
#include "data/ZRJsonField.h"
#include "data/ZRTabParse.h"
#include "framework/ZRSingleton.h"

namespace Zarn {

template <class TManager, class TKey, class TItem>
requires std::derived_from<TItem, ITabItemWith1Key<TKey>> && std::default_initializable<TItem> && ZRListedRecord<TItem>
class CCfg1KeyMgrTemplate : public ZRSingleton<TManager>, public IConfigManager {
 public:
  using TableType = std::map<TKey, TItem>;

  virtual const TableType& ItemTable() const { return m_ItemTable; }

  bool Init(const std::optional<std::string>& text, std::string_view source = {}) override {
    if (!tab_detail::CanInit(text, source, !m_ItemTable.empty())) return false;
    // Records go straight into the table, and a bad one further on empties
    // it again. The first record with a key wins; later ones are dropped
    // (try_emplace leaves a record it does not store untouched) and reported
    // once the whole text has been read.
    std::vector<std::pair<TKey, std::size_t>> duplicates;
    const bool read = tab_detail::ReadRecords<TItem>(*text, source, [&](TItem&& item, std::size_t line) {
      auto [stored, inserted] = m_ItemTable.try_emplace(item.GetKey1(), std::move(item));
      if (!inserted) duplicates.emplace_back(stored->first, line);
    });
    if (!read) {
      m_ItemTable = TableType{};
      return false;
    }
    for (const auto& [key, line] : duplicates) tab_detail::LogInit(source, "multi key:{}, line:{}", key, line);
    return true;
  }

  virtual const TItem* GetConfig(const TKey& key) const {
    auto it = m_ItemTable.find(key);
    return it == m_ItemTable.end() ? nullptr : &it->second;
  }

  virtual bool Has(const TKey& key) const { return m_ItemTable.contains(key); }

  virtual const TItem* operator[](const TKey& key) const { return GetConfig(key); }

 protected:
  TableType m_ItemTable;
};

}  // namespace Zarn
