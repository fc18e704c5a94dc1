#pragma once
// What a configuration table can hold.

namespace Zarn {

// Marker for anything a table can hold. Records are plain values: the table
// stores them and hands out pointers to the stored ones.
class ITabItem {
 public:
  ITabItem() = default;
  ITabItem(const ITabItem&) = default;
  ITabItem(ITabItem&&) = default;
  ITabItem& operator=(const ITabItem&) = default;
  ITabItem& operator=(ITabItem&&) = default;
  virtual ~ITabItem() = default;
};

template <class TKey1>
class ITabItemWith1Key : public ITabItem {
 public:
  virtual TKey1 GetKey1() const = 0;
};

template <class TKey1, class TKey2>
class ITabItemWith2Key : public ITabItemWith1Key<TKey1> {
 public:
  virtual TKey2 GetKey2() const = 0;
};

}  // namespace Zarn
