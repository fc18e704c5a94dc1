#pragma once
// Raising and reading events of the framework bus from the screens. Before
// the director has booted there is no bus: raising does nothing.

#include <any>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/box.h"
#include "engine/core/log.h"
#include "framework/ZREventManager.h"
#include "game/actions/EXGameEvents.h"

namespace screens_detail {

// Raising is the level actions' helper: one boxed array, nothing without a bus.
using ex_detail::Raise;

// Argument `index` of an event as T; a missing or mistyped argument is
// reported with the event's name and reads as `fallback`.
template <class T>
T Arg(const std::string& tag, std::span<const std::any> args, std::size_t index, T fallback) {
  if (index >= args.size()) {
    engine::Log::Errorf("\"{}\" needs an argument #{}; it came with {}", tag, index, args.size());
    return fallback;
  }
  try {
    return engine::Unbox<T>(args[index]);
  } catch (const engine::BoxError& e) {
    engine::Log::Errorf("\"{}\": argument #{} does not fit: {}", tag, index, e.what());
    return fallback;
  }
}

// Subscribes a controller's member handler under `tag`, with the controller
// as the owner (removed together by RemoveAllEvent).
template <class C>
void Listen(std::string_view tag, C* ctrl, void (C::*handler)(const std::string&, std::span<const std::any>)) {
  if (Zarn::ZREventManager* bus = Zarn::ZREventManager::SP())
    bus->AddEvent(tag, Zarn::ZREventHandler(ctrl, handler), ctrl);
}

// The same pointer type as Listen got: an engine object's identity includes
// its instance id.
template <class C>
void StopListening(const C* ctrl) {
  if (Zarn::ZREventManager* bus = Zarn::ZREventManager::SP()) bus->RemoveAllEvent(ctrl);
}

}  // namespace screens_detail
