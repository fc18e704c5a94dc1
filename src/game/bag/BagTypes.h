#pragma once
// Registration of the bag's types: its views and slot, the drag image and
// drop target components, the bag row's layout and the bag's state actions.

namespace engine {
class TypeRegistry;
}

void RegisterBagTypes(engine::TypeRegistry& r);
