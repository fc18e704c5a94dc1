#pragma once

namespace engine {
class TypeRegistry;
}

// The movers, spawners and timed slider of the level scenes, with their
// scene fields and the operations level state machines call by name.
void RegisterMovementTypes(engine::TypeRegistry& r);
