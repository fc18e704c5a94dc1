#include "data/IConfigManager.h"

#include "engine/core/engine.h"

namespace Zarn {

bool IConfigManager::Load(std::string_view path) {
  engine::Engine* eng = engine::Engine::TryCurrent();
  std::optional<std::string> text = eng ? eng->resources().LoadText(path) : std::nullopt;
  return Init(text, path);
}

}  // namespace Zarn
