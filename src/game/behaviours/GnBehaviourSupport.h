#pragma once
// What the movers, spawners and timers share: the one error line for a
// scene field a behaviour cannot work without, subscriptions to the level
// bus on behalf of a component, and the runner's tuning row.

#include <functional>
#include <string_view>

#include "engine/core/game_object.h"

class GnLevelttCfg;

namespace Gn {

// Logs "<level>: '<object>' (<Type>) <field>: <problem>".
void ReportFieldError(const engine::Component& self, std::string_view type, std::string_view field,
                      std::string_view problem);

// Registers `handler` for `eventName` on the level bus, skipped once `self` is destroyed.
void Listen(engine::Component& self, const char* eventName, std::function<void()> handler);

// Row 104001 of the level tuning table, or null after one error naming
// `self` and `type`.
const GnLevelttCfg* RunnerTuning(const engine::Component& self, std::string_view type);
inline constexpr int kRunnerTuningId = 104001;

}  // namespace Gn
