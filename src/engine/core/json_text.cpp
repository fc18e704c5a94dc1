#include "engine/core/json_text.h"

#include <cmath>
#include <limits>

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
      case '"':
        inString = true;
        break;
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
      default:
        break;
    }
  }
  return deepest;
}

namespace json_text_detail {

void ThrowTooDeep() { throw JsonTextError(fmt::format("nesting deeper than {} levels", kMaxJsonDepth)); }

void ThrowParseError(std::string_view text, const std::exception& error) {
  // Only a failed parse pays for the scan.
  if (JsonNestingDepth(text) > kMaxJsonDepth) ThrowTooDeep();
  throw JsonTextError(std::string("malformed JSON: ") + error.what());
}

}  // namespace json_text_detail

namespace {

// The parser's own tree builder behind the depth limit: a text nested too
// deep stops before the deep part is built.
template <class Json>
Json ParseTree(std::string_view text) {
  Json result;
  nlohmann::detail::json_sax_dom_parser<Json> builder(result, /*allow_exceptions=*/true);
  // Every other stop is an error the builder has thrown.
  if (!SaxParseJsonText<Json>(text, builder)) throw JsonTextError("malformed JSON: the parse stopped early");
  return result;
}

}  // namespace

float JsonToFloat(const nlohmann::json& j) {
  if (!j.is_number()) throw nlohmann::json::type_error::create(302, "expected a number", &j);
  const double x = j.get<double>();
  if (!(x >= std::numeric_limits<float>::lowest() && x <= std::numeric_limits<float>::max()))
    throw nlohmann::json::out_of_range::create(406, fmt::format("{} does not fit a float", j.dump()), &j);
  return static_cast<float>(x);
}

std::int32_t JsonToInt(const nlohmann::json& j) {
  if (!j.is_number()) throw nlohmann::json::type_error::create(302, "expected a number", &j);
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  bool fits = false;
  if (j.is_number_unsigned()) {
    fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi);
  } else if (j.is_number_integer()) {
    const auto i = j.get<std::int64_t>();
    fits = i >= lo && i <= hi;
  } else {
    const double x = j.get<double>();
    fits = x >= lo && x <= hi && std::trunc(x) == x;
  }
  if (!fits)
    throw nlohmann::json::out_of_range::create(406, fmt::format("{} does not fit a 32-bit integer", j.dump()), &j);
  return j.is_number_float() ? static_cast<std::int32_t>(j.get<double>())
                             : static_cast<std::int32_t>(j.get<std::int64_t>());
}

nlohmann::json ParseJsonText(std::string_view text) { return ParseTree<nlohmann::json>(text); }
nlohmann::ordered_json ParseOrderedJsonText(std::string_view text) { return ParseTree<nlohmann::ordered_json>(text); }

}  // namespace engine
