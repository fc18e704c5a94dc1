#pragma once
// The desktop plug-in's analytics: the wrapper object "InitAnalysis" returns.
// Each "CustomEvent" appends one JSON object to the log file in the data
// folder: {"event": name, "params": {key: text or number} or null,
// "time": UTC time as "YYYY-MM-DDTHH:MM:SSZ"}.

#include <filesystem>
#include <string>

#include "engine/bridge/java_bridge.h"

namespace Zarn {

class DesktopAnalytics : public engine::java::ObjectImpl {
 public:
  static constexpr const char* kClassName = "com.zarn.zrpluginsdk.ZRAnalysisWrapper";
  static constexpr const char* kDefaultFile = "analytics.log";

  // The configuration: a JSON object with an optional "file", a plain file
  // name in the data folder. Throws std::runtime_error naming the problem.
  static std::string ParseConfig(const std::string& text);

  explicit DesktopAnalytics(std::filesystem::path file) : m_File(std::move(file)) {}
  const std::string& className() const override;
  std::any Call(const std::string& method, const std::string& signature, engine::java::Args args) override;
  const std::filesystem::path& file() const { return m_File; }

 private:
  std::filesystem::path m_File;
};

// The desktop plug-in's other SDKs: none; each call is only logged.
class DesktopOtherSDK : public engine::java::ObjectImpl {
 public:
  static constexpr const char* kClassName = "com.zarn.zrpluginsdk.ZROtherSDKWrapper";

  struct Config {
    bool confirmExit = true;
    std::string exitPrompt = "quit the game?";
  };
  // A JSON object with an optional "confirmExit" (true: ask before quitting)
  // and "exitPrompt". Throws std::runtime_error naming the problem.
  static Config ParseConfig(const std::string& text);

  const std::string& className() const override;
  std::any Call(const std::string& method, const std::string& signature, engine::java::Args args) override;
};

}  // namespace Zarn
