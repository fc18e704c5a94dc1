#pragma once
// Registers the event system, raycasters, input modules and interactive
// widgets with the type registry (scene loading, adding by name).

namespace engine {

class TypeRegistry;

void RegisterUiEventTypes(TypeRegistry& registry);

}  // namespace engine
