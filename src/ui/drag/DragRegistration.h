#pragma once
// Registers the drag kit's component types.

namespace engine {
class TypeRegistry;
}

namespace Zarn {

void RegisterDragTypes(engine::TypeRegistry& r);

}  // namespace Zarn
