#pragma once
// Sends the game's analytics events to the plug-in's analytics.

#include "sdk/EXAnalysis.h"

class EXAnalysisAdpater : public IAnalysisAdapter {
 public:
  void CustomEvent(const std::string& eventID, const std::map<std::string, std::any>* parameters) override;
};
