#pragma once
// One page of a level's answer; pages of one AnswerID keep their text order.

#include <cstdint>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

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

// Members absent or null keep their defaults; a member of the wrong form
// throws with its name. The second form takes texts and arrays out of `j`
// instead of copying them (a table's loader, which owns its parsed tree).
void from_json(const nlohmann::json& j, AnswerVo& r);
void from_json(nlohmann::json&& j, AnswerVo& r);
