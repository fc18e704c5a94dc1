#pragma once
// The game's analytics facade: forwards custom events to the installed
// adapter and drops them without one. The plug-in start-up installs the
// plug-in's adapter when the analytics configuration exists.

#include <any>
#include <map>
#include <memory>
#include <string>

class IAnalysisAdapter {
 public:
  virtual ~IAnalysisAdapter() = default;
  // `parameters` is null for an event without parameters.
  virtual void CustomEvent(const std::string& eventID, const std::map<std::string, std::any>* parameters) = 0;
};

class EXAnalysis {
 public:
  // The adapter in use (installed by Init, or set directly by a caller that
  // keeps the adapter itself).
  static inline IAnalysisAdapter* m_AnalysisAdapter = nullptr;

  // Installs `adapter` and keeps it for the rest of the run.
  static void Init(std::unique_ptr<IAnalysisAdapter> adapter) {
    s_Owned = std::move(adapter);
    m_AnalysisAdapter = s_Owned.get();
  }

  static void CustomEvent(const std::string& eventID, const std::map<std::string, std::any>* parameters = nullptr) {
    if (m_AnalysisAdapter) m_AnalysisAdapter->CustomEvent(eventID, parameters);
  }

 private:
  static inline std::unique_ptr<IAnalysisAdapter> s_Owned;
};
