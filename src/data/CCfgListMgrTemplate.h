#pragma once
// A table that is a plain list of records in text order.

#include <concepts>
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

template <class TManager, class TItem>
requires std::derived_from<TItem, ITabItem> && std::default_initializable<TItem> && ZRListedRecord<TItem>
class CCfgListMgrTemplate : public ZRSingleton<TManager>, public IConfigManager {
 public:
  using TableType = std::vector<TItem>;

  virtual const TableType& ItemTable() const { return m_ItemTable; }

  bool Init(const std::optional<std::string>& text, std::string_view source = {}) override {
    if (!tab_detail::CanInit(text, source, !m_ItemTable.empty())) return false;
    // Records go straight into the list; a bad one further on empties it
    // again.
    const bool read = tab_detail::ReadRecords<TItem>(
        *text, source, [&](TItem&& item, std::size_t) { m_ItemTable.push_back(std::move(item)); });
    if (!read) m_ItemTable = TableType{};
    return read;
  }

  // `index` must be below the record count; a bad index throws
  // std::out_of_range instead of reading past the list.
  virtual const TItem& operator[](std::size_t index) const { return m_ItemTable.at(index); }

 protected:
  TableType m_ItemTable;
};

}  // namespace Zarn
