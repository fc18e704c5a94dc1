#pragma once
// The few classes of the phone's Java runtime that the game's plug-in layer
// builds objects of, as in-process stand-ins: "java.lang.String",
// "java.lang.Double" (built from its decimal text, as Java parses it),
// "java.util.HashMap" (with the raw "put" call), and the engine's player
// class with its static "currentActivity".

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/bridge/java_bridge.h"

namespace Zarn {

class DesktopJavaString : public engine::java::ObjectImpl {
 public:
  explicit DesktopJavaString(std::string value) : m_Value(std::move(value)) {}
  const std::string& className() const override;
  std::any Call(const std::string& method, const std::string& signature, engine::java::Args args) override;
  const std::string& value() const { return m_Value; }

 private:
  std::string m_Value;
};

class DesktopJavaDouble : public engine::java::ObjectImpl {
 public:
  explicit DesktopJavaDouble(double value) : m_Value(value) {}
  const std::string& className() const override;
  std::any Call(const std::string& method, const std::string& signature, engine::java::Args args) override;
  double value() const { return m_Value; }

  // What "new Double(text)" accepts: an optional sign, decimal digits with
  // an optional point and exponent, "NaN", "Infinity"; surrounding
  // whitespace ignored. Absent for anything else.
  static std::optional<double> Parse(const std::string& text);

 private:
  double m_Value;
};

class DesktopJavaHashMap : public engine::java::ObjectImpl {
 public:
  static constexpr const char* kPutSignature = "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;";

  const std::string& className() const override;
  std::any Call(const std::string& method, const std::string& signature, engine::java::Args args) override;
  // In insertion order; a key put again keeps its place.
  const std::vector<std::pair<engine::java::JavaObject, engine::java::JavaObject>>& entries() const {
    return m_Entries;
  }

 private:
  std::vector<std::pair<engine::java::JavaObject, engine::java::JavaObject>> m_Entries;
};

// The text of a Java string stand-in; absent for any other object.
std::optional<std::string> JavaStringValue(const engine::java::JavaObject& object);

// Registers the classes above and the engine's player class `playerClass`.
void RegisterDesktopJavaRuntime(const std::string& playerClass);

}  // namespace Zarn
