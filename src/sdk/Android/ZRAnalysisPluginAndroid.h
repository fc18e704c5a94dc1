#pragma once
// The analytics plug-in over the Java wrapper that "InitAnalysis" returned.
// Parameters travel as a "java.util.HashMap" of Java strings: string values
// as "java.lang.String", numbers as "java.lang.Double" built from their
// plain decimal text. An event without parameters passes null.

#include <optional>

#include "engine/bridge/java_bridge.h"
#include "sdk/ZRAnalysisPlugin.h"

namespace ZRPluginSDK::Android {

class ZRAnalysisPluginAndroid : public ZRAnalysisPlugin {
 public:
  static inline engine::java::JavaObject m_ZRAnalysisWrapper;
  static constexpr const char* kPutSignature = "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;";

  explicit ZRAnalysisPluginAndroid(engine::java::JavaObject wrapper);

  // A value that is neither a string nor a number cannot become a Java
  // double; it is left out of the map and reported with its key.
  void CustomEvent(const std::string& eventID, const Parameters* parameters) override;

  // The text a number is handed to "java.lang.Double" as: plain decimal form
  // with a decimal point ("12.5", "3.0", never an exponent). Absent for a
  // value that is not a number.
  static std::optional<std::string> NumberText(const std::any& value);
};

}  // namespace ZRPluginSDK::Android
