#pragma once
// Registers the achievement components, the collectible's state action and
// the pop-up's view.

namespace engine {
class TypeRegistry;
}

void RegisterAchievementTypes(engine::TypeRegistry& r);
// The pop-up's controller under UI id 10.
void RegisterAchievementController();
