#pragma once
// The operation every table manager offers.

#include <optional>
#include <string>
#include <string_view>

namespace Zarn {

class IConfigManager {
 public:
  IConfigManager() = default;
  IConfigManager(const IConfigManager&) = delete;
  IConfigManager& operator=(const IConfigManager&) = delete;
  virtual ~IConfigManager() = default;

  // Loads the table once from its text (absent when the resource could not
  // be loaded). `source` names the table in the log, normally its resource
  // path. Overrides repeat the default argument.
  virtual bool Init(const std::optional<std::string>& text, std::string_view source = {}) = 0;

  // Loads the text resource at `path` (e.g. "Configs/LevelCfg") and calls Init
  // with it; a missing resource is reported as "text is null".
  bool Load(std::string_view path);
};

}  // namespace Zarn
