#include "engine/ui/ui_resources.h"

#include <mutex>
#include <set>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

template <class R>
std::shared_ptr<R> LoadLenient(const nlohmann::json& j, LoadContext& ctx, const char* kind, const char* fallback) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) ctx.Fail(std::string("a ") + kind + " must be given by its path");
  std::string path = j.get<std::string>();
  std::shared_ptr<R> r = ctx.resources ? ctx.resources->Load<R>(path) : nullptr;
  if (!r) {
    std::string why = ctx.resources ? ctx.resources->lastError() : std::string("no resources to load from");
    LogOnce(std::string(kind) + ":" + path,
            ctx.file + ": " + ctx.where + ": " + kind + " '" + path + "' cannot be loaded (" + why + "); " + fallback);
  }
  return r;
}

}  // namespace

bool LogOnce(const std::string& key, const std::string& message) {
  static std::mutex mutex;
  static std::set<std::string> seen;
  {
    std::lock_guard lock(mutex);
    if (!seen.insert(key).second) return false;
  }
  Log::Warning(message);
  return true;
}

const std::shared_ptr<Font>& Font::Default() {
  static const std::shared_ptr<Font> font = std::make_shared<Font>(kDefaultFontFile);
  return font;
}

void FieldCodec<UiSpriteRef>::Read(const nlohmann::json& j, UiSpriteRef& out, LoadContext& ctx) {
  out.sprite = LoadLenient<Sprite>(j, ctx, "sprite", "drawn without a picture");
}

void FieldCodec<UiFontRef>::Read(const nlohmann::json& j, UiFontRef& out, LoadContext& ctx) {
  out.font = LoadLenient<Font>(j, ctx, "font", "using the default font");
}

void RegisterUiResources(Resources& resources) {
  resources.RegisterLoader<Font>({".ttf", ".ttc", ".otf"}, [](const std::filesystem::path& file, const std::string&) {
    return std::make_shared<Font>(file);
  });
}

}  // namespace engine
