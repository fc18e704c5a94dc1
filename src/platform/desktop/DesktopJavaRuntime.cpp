/*
 * Gives the in-process Java bridge small C++ objects that act as Java strings, doubles and hash
 * maps. RegisterDesktopJavaRuntime installs a constructor for each, and Call on the resulting
 * object picks the operation by method name and argument count. Refusals are thrown as
 * JavaException with text that begins with a Java exception's class name. The map tells string
 * keys apart by their text, which it reads through JavaStringValue.
 */
#include "platform/desktop/DesktopJavaRuntime.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/box.h"

namespace Zarn {

namespace {

using engine::java::Args;
using engine::java::JavaException;
using engine::java::JavaObject;

[[noreturn]] void NoSuchMethod(const std::string& cls, const std::string& method) {
  throw JavaException("java.lang.NoSuchMethodError: " + cls + "." + method);
}

// Reads the one string a constructor takes. A wrong count and a wrong type both end as
// NoSuchMethodError, since in Java neither would match a constructor.
std::string OneText(const char* what, Args args) {
  if (args.size() != 1) throw JavaException(std::string("java.lang.NoSuchMethodError: ") + what + ".<init>");
  try {
    return engine::Unbox<std::string>(args[0]);
  } catch (const engine::BoxError& e) {
    throw JavaException(std::string("java.lang.NoSuchMethodError: ") + what + ".<init>: " + e.what());
  }
}

// Java equality for the keys the game uses (strings); other objects by identity.
bool SameKey(const JavaObject& a, const JavaObject& b) {
  // Sharing an implementation is enough to match; otherwise both must be strings with equal text.
  // Two separate Double objects of the same value are therefore different keys.
  if (a.impl() == b.impl()) return true;
  auto sa = JavaStringValue(a), sb = JavaStringValue(b);
  return sa && sb && *sa == *sb;
}

JavaObject ObjectArg(Args args, std::size_t i) {
  // An empty argument stands for Java's null. A value that is not wrapped in a JavaObject, such as
  // a plain std::string, is refused.
  if (!args[i].has_value()) return {};
  if (auto* o = std::any_cast<JavaObject>(&args[i])) return *o;
  throw JavaException("java.lang.ClassCastException: " + engine::BoxTypeName(args[i]) + " is not a java.lang.Object");
}

}  // namespace

const std::string& DesktopJavaString::className() const {
  static const std::string name = "java.lang.String";
  return name;
}

std::any DesktopJavaString::Call(const std::string& method, const std::string&, Args args) {
  if (method == "toString" && args.empty()) return m_Value;
  if (method == "length" && args.empty()) return static_cast<std::int32_t>(m_Value.size());
  NoSuchMethod(className(), method);
}

const std::string& DesktopJavaDouble::className() const {
  static const std::string name = "java.lang.Double";
  return name;
}

std::any DesktopJavaDouble::Call(const std::string& method, const std::string&, Args args) {
  if (method == "doubleValue" && args.empty()) return m_Value;
  NoSuchMethod(className(), method);
}

// The syntax is checked by hand before strtod converts, because strtod alone would also take forms
// refused here, such as "inf" or "0x10", and would stop quietly at trailing text. " -1.5e3 " is
// trimmed, passes the check and gives -1500.
std::optional<double> DesktopJavaDouble::Parse(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string t = text.substr(b, e - b);
  if (t.empty()) return std::nullopt;
  std::size_t i = 0;
  bool negative = false;
  // Steps past the sign while noting it. The flag serves only "Infinity"; for ordinary numbers
  // strtod reads the sign from `t` itself.
  if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
  const std::string rest = t.substr(i);
  if (rest == "NaN") return std::nan("");
  if (rest == "Infinity") return negative ? -INFINITY : INFINITY;
  // digits [. digits] [e [sign] digits], with at least one digit before the exponent
  std::size_t j = 0, digits = 0;
  while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j]))) ++j, ++digits;
  if (j < rest.size() && rest[j] == '.') {
    ++j;
    while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j]))) ++j, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." alone
  // does not.
  if (digits == 0) return std::nullopt;
  if (j < rest.size() && (rest[j] == 'e' || rest[j] == 'E')) {
    ++j;
    if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j]))) ++j, ++expDigits;
    // An exponent mark needs digits after it: "2e" and "2e+" are refused.
    if (expDigits == 0) return std::nullopt;
  }
  // Anything left over makes the whole text invalid, as in "12px".
  if (j != rest.size()) return std::nullopt;
  // A value too large for a double, such as "1e999", comes back as infinity rather than as absent.
  return std::strtod(t.c_str(), nullptr);
}

const std::string& DesktopJavaHashMap::className() const {
  static const std::string name = "java.util.HashMap";
  return name;
}

std::any DesktopJavaHashMap::Call(const std::string& method, const std::string& signature, Args args) {
  // The signature may be left out or must be exactly the raw one; any other falls through to
  // NoSuchMethod.
  if (method == "put" && args.size() == 2 && (signature.empty() || signature == kPutSignature)) {
    JavaObject key = ObjectArg(args, 0), value = ObjectArg(args, 1);
    // A linear search that keeps insertion order. A key already present keeps its entry, and the
    // call returns the value it replaces; a new key returns nothing.
    for (auto& [k, v] : m_Entries)
      if (SameKey(k, key)) return std::exchange(v, value);
    m_Entries.emplace_back(std::move(key), std::move(value));
    return {};
  }
  if (method == "get" && args.size() == 1) {
    JavaObject key = ObjectArg(args, 0);
    for (auto& [k, v] : m_Entries)
      if (SameKey(k, key)) return v;
    return {};
  }
  if (method == "size" && args.empty()) return static_cast<std::int32_t>(m_Entries.size());
  NoSuchMethod(className(), method + (signature.empty() ? "" : " " + signature));
}

std::optional<std::string> JavaStringValue(const JavaObject& object) {
  // The cast gives null for an object of another class and for one without an implementation, so
  // callers need no check first.
  if (auto* s = dynamic_cast<const DesktopJavaString*>(object.impl())) return s->value();
  return std::nullopt;
}

void RegisterDesktopJavaRuntime(const std::string& playerClass) {
  auto& backend = engine::java::InProcess();
  backend.Register("java.lang.String").Ctor([](Args a) -> std::shared_ptr<engine::java::ObjectImpl> {
    return std::make_shared<DesktopJavaString>(OneText("java.lang.String", a));
  });
  backend.Register("java.lang.Double").Ctor([](Args a) -> std::shared_ptr<engine::java::ObjectImpl> {
    const std::string text = OneText("java.lang.Double", a);
    std::optional<double> value = DesktopJavaDouble::Parse(text);
    if (!value) throw JavaException("java.lang.NumberFormatException: For input string: \"" + text + "\"");
    return std::make_shared<DesktopJavaDouble>(*value);
  });
  backend.Register("java.util.HashMap").Ctor([](Args a) -> std::shared_ptr<engine::java::ObjectImpl> {
    if (a.size() > 1) throw JavaException("java.lang.NoSuchMethodError: java.util.HashMap.<init>");
    if (a.size() == 1) {
      // The capacity is only validated. The map grows as entries are added, so the number has no
      // further effect.
      int capacity = 0;
      try {
        capacity = engine::Unbox<std::int32_t>(a[0]);
      } catch (const engine::BoxError& e) {
        throw JavaException(std::string("java.lang.NoSuchMethodError: java.util.HashMap.<init>: ") + e.what());
      }
      if (capacity < 0) throw JavaException("java.lang.IllegalArgumentException: Illegal initial capacity");
    }
    return std::make_shared<DesktopJavaHashMap>();
  });
  // The desktop has no activity; an object stands for it so that callers
  // that only keep it work unchanged.
  auto activity = std::make_shared<engine::java::NativeObject>("android.app.Activity");
  // The lambda shares ownership of the one activity object, so each read of the field yields the
  // same object for as long as the registration lives.
  backend.Register(playerClass).Field("currentActivity", [activity] { return std::any(JavaObject(activity)); });
}

}  // namespace Zarn
