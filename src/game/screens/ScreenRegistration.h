#pragma once
// Start-up registration of the game screens: their view and component types
// (the fields the templates set, the methods buttons call by name) and their
// controllers with the UI manager.

namespace engine {
class TypeRegistry;
}

void RegisterScreenTypes(engine::TypeRegistry& r);

// Registers, in this order, the controllers of the HUD (1), the bag (2),
// the win panel (3), the lose panel (4), the pick-up panel (5), the tip
// panel (8), the set-up panel (7), the answer panel (6) and the guide panel
// (9). Builds the table of screens first if nobody has yet.
void RegisterScreenControllers();
