#pragma once
// The saved player record. The JSON text keeps these member names in this
// order, compact, as the save file has always held them.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct UserLevelData {
  std::string ID;
  std::int32_t Type = 1;  // 1 open, 2 won; no entry: locked
  bool IsTip = false;
  bool IsAnswer = false;

  UserLevelData Clone() const { return *this; }
};

// Level entries by level ID, iterated in the order they were added (the order
// the levels opened, which is the order the file lists them), and found by ID
// in constant time, so that a record of any size loads in linear time.
// Entries are never removed.
class UserLevelMap {
 public:
  using value_type = std::pair<const std::string, UserLevelData>;
  using iterator = std::deque<value_type>::iterator;
  using const_iterator = std::deque<value_type>::const_iterator;

  UserLevelMap() = default;
  UserLevelMap(const UserLevelMap& other) : m_Entries(other.m_Entries) { Reindex(); }
  UserLevelMap& operator=(const UserLevelMap& other) {
    if (this != &other) *this = UserLevelMap(other);
    return *this;
  }
  // A deque hands its element storage over on a move, so the index's keys
  // (views of the stored IDs) stay valid.
  UserLevelMap(UserLevelMap&&) = default;
  UserLevelMap& operator=(UserLevelMap&&) = default;

  // The entry of `id`, added at the end (default-valued) when absent.
  UserLevelData& operator[](const std::string& id) {
    if (auto it = m_Index.find(id); it != m_Index.end()) return m_Entries[it->second].second;
    m_Entries.emplace_back(id, UserLevelData{});
    m_Index.emplace(m_Entries.back().first, m_Entries.size() - 1);
    return m_Entries.back().second;
  }
  iterator find(std::string_view id) {
    auto it = m_Index.find(id);
    return it == m_Index.end() ? m_Entries.end() : m_Entries.begin() + static_cast<std::ptrdiff_t>(it->second);
  }
  const_iterator find(std::string_view id) const {
    auto it = m_Index.find(id);
    return it == m_Index.end() ? m_Entries.end() : m_Entries.begin() + static_cast<std::ptrdiff_t>(it->second);
  }
  bool contains(std::string_view id) const { return m_Index.contains(id); }
  // The entry of `id`; throws std::out_of_range when absent.
  const UserLevelData& at(std::string_view id) const {
    auto it = find(id);
    if (it == end()) throw std::out_of_range("no level entry '" + std::string(id) + "'");
    return it->second;
  }

  iterator begin() { return m_Entries.begin(); }
  iterator end() { return m_Entries.end(); }
  const_iterator begin() const { return m_Entries.begin(); }
  const_iterator end() const { return m_Entries.end(); }
  std::size_t size() const { return m_Entries.size(); }
  bool empty() const { return m_Entries.empty(); }

 private:
  void Reindex() {
    m_Index.clear();
    m_Index.reserve(m_Entries.size());
    for (std::size_t i = 0; i < m_Entries.size(); ++i) m_Index.emplace(m_Entries[i].first, i);
  }

  std::deque<value_type> m_Entries;
  // Views of the IDs in m_Entries, whose elements never move.
  std::unordered_map<std::string_view, std::size_t> m_Index;
};

struct UserData {
  bool IsFirst = true;
  bool IsGuide = false;
  std::int32_t SoundVolume = 60;  // 0 to 100
  bool IsSound = false;           // true: muted
  std::int32_t pageNum = 0;       // 0 to kLastPage
  // Level ID to entry, in the order the levels were opened.
  UserLevelMap Levels;
  std::vector<std::int32_t> Achievements;

  static constexpr std::int32_t kMaxSoundVolume = 100;
  // The stage-select screen has six pages.
  static constexpr std::int32_t kLastPage = 5;
};

// Compact JSON in the record's member order.
std::string ToJsonText(const UserData& data);
// Throws std::runtime_error naming the member and the problem when the text
// is not a record (malformed or too deeply nested JSON included). The volume
// and the page are brought into their ranges; any other integer that is not
// a whole number within 32 bits is refused.
UserData UserDataFromJsonText(std::string_view text);
