/*
 * Gives level behaviours their error lines, bus subscriptions and tuning lookup, each tied to the
 * component that asks: errors carry its object's name, and bus entries carry it as owner.
 */
#include "game/behaviours/GnBehaviourSupport.h"

#include <memory>
#include <string>

#include "data/GnLevelttCfgCfgMgr.h"
#include "engine/core/log.h"
#include "game/behaviours/GnEventManager.h"
#include "game/drag/GnDragManager.h"

namespace Gn {

void ReportFieldError(const engine::Component& self, std::string_view type, std::string_view field,
                      std::string_view problem) {
  engine::Log::Errorf("{}: '{}' ({}) {}: {}", GnDragManager::LevelLabel(), self.gameObject().name(), type, field,
                      problem);
}

// The bus hands its handlers a name and arguments. The lambda drops both, so this suits events
// that carry no data; a handler that needs the arguments must register its own entry.
void Listen(engine::Component& self, const char* eventName, std::function<void()> handler) {
  GnEventManager::Instance()->AddEvent(
      eventName,
      std::make_shared<GnEventEntry>(
          eventName, [h = std::move(handler)](const std::string& /*name*/, std::span<const std::any> /*para*/) { h(); },
          &self));
}

const GnLevelttCfg* RunnerTuning(const engine::Component& self, std::string_view type) {
  const GnLevelttCfg* row = GnLevelttCfgCfgMgr::SP()->GetConfig(kRunnerTuningId);
  if (!row)
    ReportFieldError(self, type, "tuning", "no row " + std::to_string(kRunnerTuningId) + " in the level tuning table");
  return row;
}

}  // namespace Gn
