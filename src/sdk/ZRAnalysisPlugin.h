#pragma once
// The analytics plug-in: custom events with optional parameters (strings or
// numbers).

#include <any>
#include <map>
#include <string>

namespace ZRPluginSDK {

class ZRAnalysisPlugin {
 public:
  using Parameters = std::map<std::string, std::any>;
  virtual ~ZRAnalysisPlugin() = default;
  // `parameters` is null for an event without parameters.
  virtual void CustomEvent(const std::string& eventID, const Parameters* parameters) = 0;
};

}  // namespace ZRPluginSDK
