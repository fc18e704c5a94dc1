#pragma once
// Registration of the render module's components for scenes and templates.

namespace engine {

class TypeRegistry;

// Registers Camera and SpriteRenderer with their scene fields. Needs the core
// types registered first.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine
