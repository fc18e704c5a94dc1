#include "engine/core/json_text.h"

#include <fmt/format.h>

namespace engine {

int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          if (deepest > limit) return deepest;
        }
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;  // unbalanced text is the parser's to report
        break;
      default: break;
    }
  }
  return deepest;
}

namespace {

template <class Json>
Json Parse(std::string_view text) {
  if (JsonNestingDepth(text) > kMaxJsonDepth)
    throw JsonTextError(fmt::format("nesting deeper than {} levels", kMaxJsonDepth));
  try {
    return Json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors, and numbers too large for a double (1e400), which the
    // parser reports as out of range.
    throw JsonTextError(std::string("malformed JSON: ") + e.what());
  }
}

}  // namespace

nlohmann::json ParseJsonText(std::string_view text) { return Parse<nlohmann::json>(text); }
nlohmann::ordered_json ParseOrderedJsonText(std::string_view text) { return Parse<nlohmann::ordered_json>(text); }

}  // namespace engine
