/*
 * Turns an analytics event and its loosely typed parameters into Java objects and sends them in
 * one wrapper call. CustomEvent tries each value as text first, then as a number through
 * NumberText, and skips what is neither. The helpers recognise only the exact C++ types they list,
 * because any_cast does not convert. The wrapper is a static member set by the constructor, so all
 * instances share it.
 */
#include "sdk/Android/ZRAnalysisPluginAndroid.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/core/log.h"

namespace ZRPluginSDK::Android {

namespace {

// The pointer form of any_cast gives null on a type mismatch instead of throwing. The result
// points into v and is valid only while v keeps that value.
template <class T>
const T* As(const std::any& v) {
  return std::any_cast<T>(&v);
}

// Types not listed, such as bool, give nullopt. 64-bit integers beyond 2^53 can be rounded:
// 9007199254740993 becomes 9007199254740992.
std::optional<double> NumberOf(const std::any& v) {
  if (auto* p = As<float>(v)) return *p;
  if (auto* p = As<double>(v)) return *p;
  if (auto* p = As<std::int32_t>(v)) return *p;
  if (auto* p = As<std::int64_t>(v)) return static_cast<double>(*p);
  if (auto* p = As<std::uint32_t>(v)) return *p;
  if (auto* p = As<std::uint64_t>(v)) return static_cast<double>(*p);
  if (auto* p = As<std::int16_t>(v)) return *p;
  if (auto* p = As<long double>(v)) return static_cast<double>(*p);
  return std::nullopt;
}

std::optional<std::string> TextOf(const std::any& v) {
  if (auto* p = As<std::string>(v)) return *p;
  if (auto* p = As<const char*>(v)) return std::string(*p);
  if (auto* p = As<std::string_view>(v)) return std::string(*p);
  return std::nullopt;
}

}  // namespace

ZRAnalysisPluginAndroid::ZRAnalysisPluginAndroid(engine::java::JavaObject wrapper) {
  m_ZRAnalysisWrapper = std::move(wrapper);
}

std::optional<std::string> ZRAnalysisPluginAndroid::NumberText(const std::any& value) {
  std::optional<double> number = NumberOf(value);
  if (!number) return std::nullopt;
  const double d = *number;
  // The spellings "java.lang.Double" parses for the values without digits.
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  // A float is written with the digits of the float (12.5f, 0.1f -> "0.1"),
  // not of its widened double.
  char buf[400];
  // The buffer fits the longest fixed forms, 309 digits for the largest double and under 340
  // characters for the tiniest ones, so r.ec is not checked.
  std::to_chars_result r;
  if (auto* f = As<float>(value))
    r = std::to_chars(buf, buf + sizeof buf, *f, std::chars_format::fixed);
  else
    r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  std::string text(buf, r.ptr);
  // Fixed form writes a whole number without a point: 3 gives "3", which becomes "3.0" here.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

void ZRAnalysisPluginAndroid::CustomEvent(const std::string& eventID, const Parameters* parameters) {
  if (!m_ZRAnalysisWrapper) return;
  if (!parameters || parameters->empty()) {
    m_ZRAnalysisWrapper.Call("CustomEvent", eventID, std::any());
    return;
  }
  engine::java::JavaObject map =
      engine::java::JavaObject::New("java.util.HashMap", static_cast<std::int32_t>(parameters->size()));
  for (const auto& [key, value] : *parameters) {
    engine::java::JavaObject javaKey = engine::java::JavaObject::New("java.lang.String", key);
    engine::java::JavaObject javaValue;
    // Text wins over number, so a string "12" stays a Java String and is not parsed.
    if (std::optional<std::string> text = TextOf(value)) {
      javaValue = engine::java::JavaObject::New("java.lang.String", *text);
    } else if (std::optional<std::string> number = NumberText(value)) {
      javaValue = engine::java::JavaObject::New("java.lang.Double", *number);
    } else {
      engine::Log::Errorf("analytics event \"{}\": the parameter \"{}\" is neither text nor a number; left out",
                          eventID, key);
      continue;
    }
    // The signature names the Object parameters with which HashMap declares put, while the
    // arguments here are of narrower classes.
    map.CallWithSignature("put", kPutSignature, javaKey, javaValue);
  }
  m_ZRAnalysisWrapper.Call("CustomEvent", eventID, map);
}

}  // namespace ZRPluginSDK::Android
