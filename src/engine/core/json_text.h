#pragma once
// Parsing of JSON text from files the game does not control (saves, scenes,
// templates, state machines, tables, replays, configuration). Nesting is
// counted while the text is parsed, and an array or object nested too deep
// stops the parse before it is built, so a hostile file cannot exhaust the
// stack or memory through depth; every loader goes through here.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Deepest nesting of arrays and objects any of the game's files may have.
// Real files stay below 20; a few hundred leaves room for generated content.
inline constexpr int kMaxJsonDepth = 256;

// The text is not JSON, or is nested too deep. what() names the problem
// (not the file: callers add it, as they know what the text was).
class JsonTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Deepest nesting of `text`'s arrays and objects, counting outside strings;
// stops counting (and returns a value above `limit`) once `limit` is passed.
// For readers that check a text before handing it to another parser; the
// parses below count depth themselves.
int JsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth);

// Parses `text`; throws JsonTextError with "nesting deeper than 256 levels"
// or "malformed JSON: <parser's message>".
nlohmann::json ParseJsonText(std::string_view text);
nlohmann::ordered_json ParseOrderedJsonText(std::string_view text);

// A JSON number narrowed to a float or a 32-bit integer. A value that does
// not fit (1e300 into a float, 1e20 or 2.5 into an int) throws nlohmann's
// out_of_range, which every reader of JSON values already reports with its
// file, instead of a conversion with undefined behaviour. Non-numbers throw
// its type_error.
float JsonToFloat(const nlohmann::json& j);
std::int32_t JsonToInt(const nlohmann::json& j);

}  // namespace engine
