#pragma once
// Registration of the game's state actions and their components, so that
// level scenes can name them.

namespace engine {
class TypeRegistry;
}

// Registers the engine's component and state-machine bases first when they
// are not registered yet.
void RegisterGameActionTypes(engine::TypeRegistry& r);
