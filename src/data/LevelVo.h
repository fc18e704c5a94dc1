#pragma once
// One level of the level chain.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

namespace Zarn {
class ZRFieldList;
}

class LevelVo : public Zarn::ITabItemWith1Key<std::string> {
 public:
  // the key; the save file keys levels by it
  std::string ID;
  // scene loaded for the level
  std::string Path;
  // position in the level sequence; level lists sort by it
  std::int32_t Order = 0;
  // key of the level's tip and answer pages; levels may share one
  std::int32_t AnswerID = 0;
  // the level that follows; empty for the last one
  std::string NextID;
  // 0: opens through progression; otherwise only a forced unlock opens it
  std::int32_t LockType = 0;
  std::string Img;

  std::string GetKey1() const override { return ID; }
  LevelVo Clone() const;
};

// The members a table's text may hold, in the order they are checked.
void ListFields(Zarn::ZRFieldList& fields, LevelVo& r);
// Reads the listed members out of a parsed object: absent or null ones keep
// their defaults, one of the wrong form throws with its name.
void from_json(const nlohmann::json& j, LevelVo& r);
