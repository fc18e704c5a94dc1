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

namespace {

// The parser's own tree builder with a nesting counter: an array or object
// that would open below kMaxJsonDepth stops the parse before it is built, so
// the depth is checked in the same pass as the parse, not in a scan of its
// own. Parse errors still throw nlohmann's exceptions from the builder.
template <class Json>
class DepthLimitedTreeBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;

 public:
  explicit DepthLimitedTreeBuilder(Json& root) : Base(root, /*allow_exceptions=*/true) {}

  bool start_object(std::size_t count) { return Enter() && Base::start_object(count); }
  bool end_object() {
    --m_Depth;
    return Base::end_object();
  }
  bool start_array(std::size_t count) { return Enter() && Base::start_array(count); }
  bool end_array() {
    --m_Depth;
    return Base::end_array();
  }

  bool tooDeep() const { return m_TooDeep; }

 private:
  bool Enter() {
    if (++m_Depth <= kMaxJsonDepth) return true;
    m_TooDeep = true;
    return false;
  }

  int m_Depth = 0;
  bool m_TooDeep = false;
};

std::string TooDeepMessage() { return fmt::format("nesting deeper than {} levels", kMaxJsonDepth); }

template <class Json>
Json Parse(std::string_view text) {
  Json result;
  DepthLimitedTreeBuilder<Json> builder(result);
  try {
    const bool complete = Json::sax_parse(text, &builder);
    if (builder.tooDeep()) throw JsonTextError(TooDeepMessage());
    // Every other stop is an error the builder has thrown.
    if (!complete) throw JsonTextError("malformed JSON: the parse stopped early");
  } catch (const nlohmann::json::exception& e) {
    // A text that is both malformed and nested too deep ("{{{{...") is
    // reported for its depth, as it always was; only a failed parse pays
    // for the scan.
    if (JsonNestingDepth(text) > kMaxJsonDepth) throw JsonTextError(TooDeepMessage());
    // Syntax errors, and numbers too large for a double (1e400), which the
    // parser reports as out of range.
    throw JsonTextError(std::string("malformed JSON: ") + e.what());
  }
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

nlohmann::json ParseJsonText(std::string_view text) { return Parse<nlohmann::json>(text); }
nlohmann::ordered_json ParseOrderedJsonText(std::string_view text) { return Parse<nlohmann::ordered_json>(text); }

}  // namespace engine
