#pragma once

namespace engine {
class TypeRegistry;
}

// The level behaviours and their state action.
void RegisterBehaviourTypes(engine::TypeRegistry& r);
