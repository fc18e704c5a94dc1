#pragma once
// What the level behaviours share: the name of the level being played, for
// messages, and one error line about a scene field a behaviour cannot run
// without.

#include <string>
#include <string_view>

namespace engine {
class Component;
}

namespace level_behaviours {

// "'10'" while a level is played, "(none)" otherwise.
std::string CurrentLevelName();
// Logs: <type> on object '<path>' in level <level>: field '<field>' <problem>.
void FieldError(const engine::Component& who, std::string_view type, std::string_view field, std::string_view problem);

}  // namespace level_behaviours
