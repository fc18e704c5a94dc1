#pragma once
// A table with one key per record, kept in key order.

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "data/IConfigManager.h"
#include "data/ITabItem.h"
#include "data/ZRTabParse.h"
#include "framework/ZRSingleton.h"

namespace Zarn {

template <class TManager, class TKey, class TItem>
requires std::derived_from<TItem, ITabItemWith1Key<TKey>> && std::default_initializable<TItem>
class CCfg1KeyMgrTemplate : public ZRSingleton<TManager>, public IConfigManager {
 public:
  using TableType = std::map<TKey, TItem>;

  virtual const TableType& ItemTable() const { return m_ItemTable; }

  bool Init(const std::optional<std::string>& text, std::string_view source = {}) override {
    auto records = tab_detail::BeginInit<TItem>(text, source, !m_ItemTable.empty());
    if (!records) return false;
    for (std::size_t line = 0; line < records->size(); ++line) {
      TItem& item = (*records)[line];
      // The first record with a key wins; later ones are reported and dropped
      // (try_emplace leaves a record it does not store untouched).
      auto [stored, inserted] = m_ItemTable.try_emplace(item.GetKey1(), std::move(item));
      if (!inserted) tab_detail::LogInit(source, "multi key:{}, line:{}", stored->first, line);
    }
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
