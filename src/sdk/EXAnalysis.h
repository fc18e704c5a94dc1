#pragma once
// The game's analytics facade: forwards custom events to the installed
// adapter and does nothing without one. The plug-in adapter installs itself
// when the plug-in SDK starts.

#include <any>
#include <map>
#include <string>

class IAnalysisAdapter {
 public:
  virtual ~IAnalysisAdapter() = default;
  // `parameters` is null for an event without parameters.
  virtual void CustomEvent(const std::string& eventID, const std::map<std::string, std::any>* parameters) = 0;
};

class EXAnalysis {
 public:
  static inline IAnalysisAdapter* m_AnalysisAdapter = nullptr;

  static void CustomEvent(const std::string& eventID, const std::map<std::string, std::any>* parameters = nullptr) {
    if (m_AnalysisAdapter) m_AnalysisAdapter->CustomEvent(eventID, parameters);
  }
};
