#pragma once
// One page of a level's answer; pages of one AnswerID keep their text order.

#include <cstdint>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

namespace Zarn {
class ZRFieldList;
}

class AnswerVo : public Zarn::ITabItemWith1Key<std::int32_t> {
 public:
  // equals the AnswerID of the levels that show these pages
  std::int32_t LevelID = 0;
  // one or two sprite paths separated by ","; the first is the "zh-cn" picture
  std::string TipImg;
  // page text per language code
  std::unordered_map<std::string, std::string> LangTxt;

  std::int32_t GetKey1() const override { return LevelID; }
  const std::string& GetLang(const std::string& lang) const;
  // The picture for `lang`: with two paths the first is the simplified-
  // Chinese one and every other language ("zh-hk" too) takes the second.
  std::string GetTipImg(const std::string& lang) const;
};

// The members a table's text may hold, in the order they are checked.
void ListFields(Zarn::ZRFieldList& fields, AnswerVo& r);
// Reads the listed members out of a parsed object: absent or null ones keep
// their defaults, one of the wrong form throws with its name.
void from_json(const nlohmann::json& j, AnswerVo& r);
