#pragma once
// Parsing of JSON text from files the game does not control (saves, scenes,
// templates, state machines, tables, replays, configuration). Nesting is
// counted while the text is parsed, and an array or object nested too deep
// stops the parse before it is built, so a hostile file cannot exhaust the
// stack or memory through depth; every loader goes through here.

#include <cstddef>
#include <cstdint>
#include <exception>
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

namespace json_text_detail {

[[noreturn]] void ThrowTooDeep();
// A parse error, or a text that is both malformed and nested too deep
// ("{{{{..."), which is reported for its depth.
[[noreturn]] void ThrowParseError(std::string_view text, const std::exception& error);

// Hands the parser's events on to `Handler` while counting the nesting: an
// array or object that would open below kMaxJsonDepth stops the parse before
// the handler sees it. Parse errors are thrown, whatever the handler does.
template <class Json, class Handler>
class DepthLimitedEvents {
 public:
  explicit DepthLimitedEvents(Handler& handler) : m_Handler(handler) {}

  bool null() { return m_Handler.null(); }
  bool boolean(bool value) { return m_Handler.boolean(value); }
  bool number_integer(typename Json::number_integer_t value) { return m_Handler.number_integer(value); }
  bool number_unsigned(typename Json::number_unsigned_t value) { return m_Handler.number_unsigned(value); }
  bool number_float(typename Json::number_float_t value, const typename Json::string_t& text) {
    return m_Handler.number_float(value, text);
  }
  bool string(typename Json::string_t& value) { return m_Handler.string(value); }
  bool binary(typename Json::binary_t& value) { return m_Handler.binary(value); }
  bool key(typename Json::string_t& name) { return m_Handler.key(name); }
  bool start_object(std::size_t count) { return Enter() && m_Handler.start_object(count); }
  bool end_object() {
    --m_Depth;
    return m_Handler.end_object();
  }
  bool start_array(std::size_t count) { return Enter() && m_Handler.start_array(count); }
  bool end_array() {
    --m_Depth;
    return m_Handler.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& error) {
    throw error;
  }

  bool tooDeep() const { return m_TooDeep; }

 private:
  bool Enter() {
    if (++m_Depth <= kMaxJsonDepth) return true;
    m_TooDeep = true;
    return false;
  }

  Handler& m_Handler;
  int m_Depth = 0;
  bool m_TooDeep = false;
};

}  // namespace json_text_detail

// Parses `text` without building a tree: `handler` gets the parser's events
// (the member functions of nlohmann's SAX interface, parse_error excepted),
// so a reader can build its own values as the text is read. The nesting
// limit and the errors are those of ParseJsonText: JsonTextError is thrown
// for a text nested too deep or malformed, whatever the handler has seen of
// it by then. Returns false if the handler stopped the parse by returning
// false from an event.
template <class Json = nlohmann::json, class Handler>
bool SaxParseJsonText(std::string_view text, Handler& handler) {
  json_text_detail::DepthLimitedEvents<Json, Handler> events(handler);
  bool complete = false;
  try {
    complete = Json::sax_parse(text, &events);
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors, and numbers too large for a double (1e400), which the
    // parser reports as out of range.
    json_text_detail::ThrowParseError(text, e);
  }
  if (events.tooDeep()) json_text_detail::ThrowTooDeep();
  return complete;
}

// A JSON number narrowed to a float or a 32-bit integer. A value that does
// not fit (1e300 into a float, 1e20 or 2.5 into an int) throws nlohmann's
// out_of_range, which every reader of JSON values already reports with its
// file, instead of a conversion with undefined behaviour. Non-numbers throw
// its type_error.
float JsonToFloat(const nlohmann::json& j);
std::int32_t JsonToInt(const nlohmann::json& j);

}  // namespace engine
