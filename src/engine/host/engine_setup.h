#pragma once
// Everything the engine registers at start-up: component types, resource
// loaders and the frame systems that must exist from the first frame.

namespace engine {

class Engine;

// Registers every engine component type and resource loader, and installs
// the delivery of messages sent to named scene objects. Safe to call again.
void RegisterEngine(Engine& engine);

}  // namespace engine
