#pragma once
// The per-language text lookup shared by the tip and answer records.

#include <string>
#include <unordered_map>

namespace Zarn {

// The text for `lang`, else the "en" text, else the empty text (a record
// without "en" is a data error, not a reason to stop the game).
inline const std::string& LangOrEnglish(const std::unordered_map<std::string, std::string>& texts,
                                        const std::string& lang) {
  static const std::string empty;
  if (auto it = texts.find(lang); it != texts.end()) return it->second;
  if (auto it = texts.find("en"); it != texts.end()) return it->second;
  return empty;
}

}  // namespace Zarn
