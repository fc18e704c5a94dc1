#pragma once
// Registration of the game-flow components (level scene, stage transitions,
// welcome, stage select, opening animation) with their fields and the methods
// that scenes, buttons and state machines call by name.

namespace engine {
class TypeRegistry;
}

// Registers the engine's component base first when it is not registered yet.
void RegisterFlowTypes(engine::TypeRegistry& r);
