#pragma once

namespace engine {
class TypeRegistry;
}

// The gauges, timers, scrolling, page flip, dress-up, hiding one by one and
// the carousel: their scene fields and the operations level state machines
// call by name.
void RegisterLevelBehaviourTypes(engine::TypeRegistry& r);
