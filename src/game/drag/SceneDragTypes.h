#pragma once

namespace engine {
class TypeRegistry;
}

// The draggable scene object and the drop targets.
void RegisterSceneDragTypes(engine::TypeRegistry& r);
