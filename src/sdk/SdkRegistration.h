#pragma once
// Registers the platform SDK layer's component types (the channel link).

namespace engine {
class TypeRegistry;
}

void RegisterSdkTypes(engine::TypeRegistry& r);
