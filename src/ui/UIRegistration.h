#pragma once
// Registers the UI framework's components and their scene fields.

namespace engine {
class TypeRegistry;
}

namespace Zarn {

void RegisterUiFrameworkTypes(engine::TypeRegistry& r);

}  // namespace Zarn
