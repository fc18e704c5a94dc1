#pragma once
// A table with two keys per record: key1 -> (key2 -> record), both in key
// order.

#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "data/IConfigManager.h"
#include "data/ITabItem.h"
#include "data/ZRJsonField.h"
#include "data/ZRTabParse.h"
#include "framework/ZRSingleton.h"

namespace Zarn {

template <class TManager, class TKey1, class TKey2, class TItem>
requires std::derived_from<TItem, ITabItemWith2Key<TKey1, TKey2>> && std::default_initializable<TItem> &&
    ZRListedRecord<TItem>
class CCfg2KeyMgrTemplate : public ZRSingleton<TManager>, public IConfigManager {
 public:
  using InnerType = std::map<TKey2, TItem>;
  using TableType = std::map<TKey1, InnerType>;

  virtual const TableType& ItemTable() const { return m_ItemTable; }

  bool Init(const std::optional<std::string>& text, std::string_view source = {}) override {
    auto records = tab_detail::BeginInit<TItem>(text, source, !m_ItemTable.empty());
    if (!records) return false;
    for (std::size_t line = 0; line < records->size(); ++line) {
      TItem& item = (*records)[line];
      TKey1 key1 = item.GetKey1();
      TKey2 key2 = item.GetKey2();
      // A repeated pair stops the load; what was stored before it stays, so
      // the table counts as loaded from here on.
      auto outer = m_ItemTable.find(key1);
      if (outer != m_ItemTable.end() && outer->second.contains(key2)) {
        tab_detail::LogInit(source, "multi key1:{}, key2:{}, line:{}", key1, key2, line);
        return false;
      }
      m_ItemTable[std::move(key1)].emplace(std::move(key2), std::move(item));
    }
    return true;
  }

  virtual const TItem* GetConfig(const TKey1& key1, const TKey2& key2) const {
    const InnerType* inner = GetGroup(key1);
    if (!inner) return nullptr;
    auto it = inner->find(key2);
    return it == inner->end() ? nullptr : &it->second;
  }

  virtual const InnerType* GetGroup(const TKey1& key1) const {
    auto it = m_ItemTable.find(key1);
    return it == m_ItemTable.end() ? nullptr : &it->second;
  }

  virtual bool Has(const TKey1& key1, const TKey2& key2) const {
    const InnerType* inner = GetGroup(key1);
    return inner && inner->contains(key2);
  }

  virtual const InnerType* operator[](const TKey1& key1) const { return GetGroup(key1); }
  // The two-key indexer; C++20 has no subscript with two arguments.
  virtual const TItem* operator()(const TKey1& key1, const TKey2& key2) const { return GetConfig(key1, key2); }

 protected:
  TableType m_ItemTable;
};

}  // namespace Zarn
