#pragma once
// The level's load check for the bag: every item the level's scripts can put
// into the bag (by pick-up, or as the product of a recipe of those items) must
// name in its UseTarget only objects the level has; a target no object bears
// would leave the item with nowhere to go, so each is logged for the level
// maker with the item, the name and the level.

#include <string>

namespace engine {
class Scene;
}

// Returns how many problems were logged.
int CheckBagItemTargets(const engine::Scene& scene, const std::string& level);
