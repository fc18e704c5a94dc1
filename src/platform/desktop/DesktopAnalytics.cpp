/*
 * Provides two wrapper objects for the Java bridge, each with a parser for its JSON configuration.
 * One converts an event name and a Java hash map to a line of JSON and appends it to m_File; the
 * other only logs the call. Configuration errors are thrown as std::runtime_error and bad calls as
 * JavaException, while a failed write is logged and the call still returns normally. An event is
 * converted completely before the log is opened, so a rejected one writes nothing.
 */
#include "platform/desktop/DesktopAnalytics.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/box.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "platform/desktop/DesktopJavaRuntime.h"

namespace Zarn {

namespace {

using engine::java::Args;
using engine::java::JavaException;
using engine::java::JavaObject;

// The label in what starts both error messages, so one parser serves both configurations. The
// result is certain to be an object, which lets callers iterate over its keys.
nlohmann::json ParseObject(const std::string& text, const char* what) {
  nlohmann::json doc;
  try {
    doc = engine::ParseJsonText(text);
  } catch (const engine::JsonTextError& e) {
    throw std::runtime_error(std::string(what) + ": " + e.what());
  }
  if (!doc.is_object()) throw std::runtime_error(std::string(what) + ": must be a JSON object, not " + doc.type_name());
  return doc;
}

std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  // gmtime_r fills this local tm instead of the shared one that gmtime uses, so another thread
  // cannot overwrite it.
  std::tm tm{};
  gmtime_r(&now, &tm);
  // The format yields 20 characters for a four-digit year, which fits with its terminator.
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// A null reference becomes JSON null, a Java string text and a Java double a number. Another class
// is refused, so callers have to pass numbers as doubles.
nlohmann::json ValueOf(const JavaObject& value) {
  if (!value) return nullptr;
  if (std::optional<std::string> s = JavaStringValue(value)) return *s;
  if (auto* d = dynamic_cast<const DesktopJavaDouble*>(value.impl())) return d->value();
  throw JavaException("java.lang.ClassCastException: " + value.className() + " in the event's parameters");
}

}  // namespace

std::string DesktopAnalytics::ParseConfig(const std::string& text) {
  const nlohmann::json doc = ParseObject(text, "the analytics configuration");
  // Kept when there is no "file" key, so {} is a valid configuration.
  std::string file = kDefaultFile;
  for (const auto& [key, value] : doc.items()) {
    if (key != "file") throw std::runtime_error("the analytics configuration has an unknown key \"" + key + "\"");
    if (!value.is_string()) throw std::runtime_error("the analytics configuration's \"file\" must be text");
    // Separators and the colon are refused whatever the platform, so "logs/a.log" and "C:a.log"
    // fail where "events.log" passes. A NUL would end the name early in C file functions.
    file = value.get<std::string>();
    // Only a name: the log stays in the data folder.
    if (file.empty() || file == "." || file == ".." || file.find_first_of("/\\:") != std::string::npos ||
        file.find('\0') != std::string::npos)
      throw std::runtime_error("the analytics configuration's \"file\" must be a plain file name, not \"" + file + "\"");
  }
  return file;
}

const std::string& DesktopAnalytics::className() const {
  static const std::string name = kClassName;
  return name;
}

std::any DesktopAnalytics::Call(const std::string& method, const std::string&, Args args) {
  if (method != "CustomEvent" || args.size() != 2)
    throw JavaException(std::string("java.lang.NoSuchMethodError: ") + kClassName + "." + method);
  std::string event;
  try {
    event = engine::Unbox<std::string>(args[0]);
  } catch (const engine::BoxError& e) {
    throw JavaException(std::string("java.lang.NoSuchMethodError: ") + kClassName + ".CustomEvent: " + e.what());
  }
  nlohmann::json line;
  line["event"] = event;
  // Stays null when the second argument is empty; a map without entries gives {} instead, since
  // params starts as an object.
  line["params"] = nullptr;
  if (args[1].has_value()) {
    const auto* map = std::any_cast<JavaObject>(&args[1]);
    const auto* impl = map ? dynamic_cast<const DesktopJavaHashMap*>(map->impl()) : nullptr;
    if (!impl) throw JavaException("java.lang.ClassCastException: the parameters are not a java.util.HashMap");
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : impl->entries()) {
      std::optional<std::string> k = JavaStringValue(key);
      if (!k) throw JavaException("java.lang.ClassCastException: a parameter key is not a java.lang.String");
      params[*k] = ValueOf(value);
    }
    line["params"] = std::move(params);
  }
  line["time"] = UtcNow();
  // Append mode creates the file if needed and keeps earlier events; binary mode stops the newline
  // from being translated.
  std::ofstream out(m_File, std::ios::app | std::ios::binary);
  // An indent of -1 puts the object on one line and newlines inside text are escaped, so each
  // event takes exactly one line. Invalid UTF-8 is replaced, because the default handler would
  // throw.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Flushed before the stream is tested: a short line can sit in the buffer, and a full disk would
  // show up only once it is written out.
  out.flush();
  if (!out) engine::Log::Errorf("desktop analytics: cannot append to {}; the event \"{}\" is lost", m_File.string(), event);
  return {};
}

DesktopOtherSDK::Config DesktopOtherSDK::ParseConfig(const std::string& text) {
  const nlohmann::json doc = ParseObject(text, "the other-SDK configuration");
  Config c;
  for (const auto& [key, value] : doc.items()) {
    // The first two branches take a known key with a valid value. One that fails them falls to the
    // third, so {"confirmExit": 1} is reported as a wrong type and not as an unknown key.
    if (key == "confirmExit" && value.is_boolean()) {
      c.confirmExit = value.get<bool>();
    } else if (key == "exitPrompt" && value.is_string() && !value.get<std::string>().empty()) {
      c.exitPrompt = value.get<std::string>();
    } else if (key == "confirmExit" || key == "exitPrompt") {
      throw std::runtime_error("the other-SDK configuration's \"" + key + "\" must be " +
                               (key == "confirmExit" ? "true or false" : "non-empty text"));
    } else {
      throw std::runtime_error("the other-SDK configuration has an unknown key \"" + key + "\"");
    }
  }
  return c;
}

const std::string& DesktopOtherSDK::className() const {
  static const std::string name = kClassName;
  return name;
}

// Both arguments must unbox as text before the line is logged. The result is an empty any, so the
// caller learns nothing about the missing SDK except from the log.
std::any DesktopOtherSDK::Call(const std::string& method, const std::string&, Args args) {
  if (method != "CustomMethod" || args.size() != 2)
    throw JavaException(std::string("java.lang.NoSuchMethodError: ") + kClassName + "." + method);
  try {
    engine::Log::Infof("desktop plug-in: other SDK call {}.{} (no such SDK on the desktop)",
                       engine::Unbox<std::string>(args[0]), engine::Unbox<std::string>(args[1]));
  } catch (const engine::BoxError& e) {
    throw JavaException(std::string("java.lang.NoSuchMethodError: ") + kClassName + ".CustomMethod: " + e.what());
  }
  return {};
}

}  // namespace Zarn
