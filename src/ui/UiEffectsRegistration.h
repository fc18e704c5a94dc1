#pragma once
// Registers the page view, the UI effects, layout helpers, native dialogs
// and camera image effects with the type registry, and the desktop stand-in
// of the native dialog class with the in-process Java backend.

namespace engine {
class TypeRegistry;
}

namespace Zarn {

void RegisterUiEffectsTypes(engine::TypeRegistry& r);

}  // namespace Zarn
