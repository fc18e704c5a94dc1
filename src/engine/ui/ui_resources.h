#pragma once
// Resources that UI elements name in scene JSON: sprites and fonts. A UI
// element whose sprite or font is missing still loads: it is drawn without
// the picture (or with the default font), and the missing path is logged
// once per path.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/field_codec.h"

namespace engine {

class Resources;
class Sprite;

// A font file (.ttf, .ttc, .otf) below the resource root, or the system's
// CJK font. Faces are opened per pixel size by the text renderer.
class Font {
 public:
  static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  explicit Font(std::filesystem::path file) : m_File(std::move(file)) {}
  const std::filesystem::path& file() const { return m_File; }
  // The font used when a text names none (or a missing one).
  static const std::shared_ptr<Font>& Default();

 private:
  std::filesystem::path m_File;
};

struct UiSpriteRef {
  std::shared_ptr<Sprite> sprite;
};
struct UiFontRef {
  std::shared_ptr<Font> font;
};

template <>
struct FieldCodec<UiSpriteRef> {
  static void Read(const nlohmann::json& j, UiSpriteRef& out, LoadContext& ctx);
};
template <>
struct FieldCodec<UiFontRef> {
  static void Read(const nlohmann::json& j, UiFontRef& out, LoadContext& ctx);
};

// Logs "<message>" the first time it is given for `key`; false afterwards.
bool LogOnce(const std::string& key, const std::string& message);

// Registers the font loader (.ttf, .ttc, .otf).
void RegisterUiResources(Resources& resources);

}  // namespace engine
