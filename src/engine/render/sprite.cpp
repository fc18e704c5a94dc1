#include "engine/render/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/svg_dashes.h"

namespace engine {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

float Number(const nlohmann::json& j, const char* what) {
  if (!j.is_number()) throw std::runtime_error(std::string(what) + " must be a number");
  std::string problem;
  std::optional<float> v = NumberFromJson<float>(j, problem);
  if (!v) throw std::runtime_error(std::string(what) + ": " + problem);
  return *v;
}

// Refuses a picture too large to decode, before anything is allocated for it.
void CheckPictureSize(double width, double height) {
  if (width <= kMaxPictureSide && height <= kMaxPictureSide) return;
  throw std::runtime_error(fmt::format("the picture is {}x{} pixels; pictures may be at most {} pixels on a side",
                                       width, height, kMaxPictureSide));
}

// Width and height from a PNG's header; nullopt when it is not a PNG (the
// decoder then says what is wrong).
std::optional<std::pair<std::uint32_t, std::uint32_t>> PngSize(const unsigned char (&head)[24], std::size_t read) {
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (read < 24 || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
    return std::nullopt;
  auto be32 = [&](int at) {
    return static_cast<std::uint32_t>(head[at]) << 24 | static_cast<std::uint32_t>(head[at + 1]) << 16 |
           static_cast<std::uint32_t>(head[at + 2]) << 8 | static_cast<std::uint32_t>(head[at + 3]);
  };
  return std::make_pair(be32(16), be32(20));
}

Vec2 ReadVec2(const nlohmann::json& j, const char* what) {
  if (j.is_array() && j.size() == 2) return {Number(j[0], what), Number(j[1], what)};
  if (j.is_object() && j.contains("x") && j.contains("y")) return {Number(j["x"], what), Number(j["y"], what)};
  throw std::runtime_error(std::string(what) + " must be [x, y] or {\"x\": .., \"y\": ..}");
}

Rect ReadRect(const nlohmann::json& j) {
  if (j.is_array() && j.size() == 4)
    return {Number(j[0], "rect"), Number(j[1], "rect"), Number(j[2], "rect"), Number(j[3], "rect")};
  if (j.is_object() && j.contains("x") && j.contains("y") && j.contains("width") && j.contains("height"))
    return {Number(j["x"], "rect"), Number(j["y"], "rect"), Number(j["width"], "rect"), Number(j["height"], "rect")};
  throw std::runtime_error("rect must be [x, y, width, height] or {\"x\", \"y\", \"width\", \"height\"}");
}

// Errors name the side file; the caller's name the image.
SpriteSettings ReadSideFile(const std::filesystem::path& file) {
  SpriteSettings s;
  nlohmann::json j = Resources::ReadJsonFile(file);  // names the file itself
  try {
    if (!j.is_object()) throw std::runtime_error("the file must hold a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "pivot")
        s.pivot = ReadVec2(it.value(), "pivot");
      else if (it.key() == "pixelsPerUnit")
        s.pixelsPerUnit = Number(it.value(), "pixelsPerUnit");
      else if (it.key() == "rect")
        s.rect = ReadRect(it.value());
      else
        throw std::runtime_error("unknown key '" + it.key() + "' (pivot, pixelsPerUnit, rect)");
    }
  } catch (const std::exception& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
  return s;
}

}  // namespace

// ---- SpriteImage ----------------------------------------------------------------

SDL_Rect FindOpaqueCore(const std::uint32_t* pixels, int width, int height, int pitch) {
  if (width <= 0 || height <= 0) return {};
  auto opaque = [&](int x, int y) { return (pixels[static_cast<std::ptrdiff_t>(y) * pitch + x] >> 24) == 0xFF; };
  const int middle = height / 2;
  int left = 0, right = 0;
  for (int x = 0; x < width;) {
    if (!opaque(x, middle)) {
      ++x;
      continue;
    }
    int start = x;
    while (x < width && opaque(x, middle)) ++x;
    if (x - start > right - left) left = start, right = x;
  }
  auto rowOpaque = [&](int y) {
    for (int x = left; x < right; ++x)
      if (!opaque(x, y)) return false;
    return true;
  };
  int top = middle, bottom = middle + 1;
  while (top > 0 && rowOpaque(top - 1)) --top;
  while (bottom < height && rowOpaque(bottom)) ++bottom;
  SDL_Rect core{left, top, right - left, bottom - top};
  if (static_cast<long>(core.w) * core.h * 4 < static_cast<long>(width) * height) return {};
  return core;
}

bool IsOpaque(const SDL_Surface& surface) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  for (int y = 0; y < surface.h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch;
    for (int x = 0; x < surface.w; ++x) {
      Uint32 v;
      std::memcpy(&v, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      if ((v >> 24) != 0xFF) return false;
    }
  }
  return true;
}

SpriteImage::SpriteImage(SDL_Surface* surface, std::string source) : m_Source(std::move(source)) {
  if (!surface) throw std::runtime_error("no image");
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (!converted) throw std::runtime_error(std::string("cannot convert the image: ") + SDL_GetError());
    surface = converted;
  }
  m_Surface = surface;
  m_Opaque = IsOpaque(*m_Surface);
  if (!m_Opaque && m_Surface->pitch % 4 == 0)
    m_OpaqueCore = FindOpaqueCore(static_cast<const std::uint32_t*>(m_Surface->pixels), m_Surface->w, m_Surface->h,
                                  m_Surface->pitch / 4);
}

SpriteImage::~SpriteImage() {
  // A surface over a texture's pixels (SDL_PREALLOC) frees only itself.
  SDL_FreeSurface(m_Surface);
}

bool SpriteImage::MovePixelsTo(const SDL_Texture* texture, void* pixels, int pitch) const {
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, m_Surface->w, m_Surface->h, 32, pitch,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!view) return false;
  SDL_FreeSurface(m_Surface);
  m_Surface = view;
  m_PixelsIn = texture;
  return true;
}

void SpriteImage::TakePixelsBack() const {
  if (!m_PixelsIn) return;
  // Only out of memory can this fail, and then the image would read freed
  // pixels, which is worse than stopping.
  SDL_Surface* own = SDL_CreateRGBSurfaceWithFormat(0, m_Surface->w, m_Surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!own) {
    Log::Errorf("{}: cannot keep the picture's pixels: {}", m_Source, SDL_GetError());
    std::abort();
  }
  const auto rowBytes = static_cast<std::size_t>(m_Surface->w) * 4;
  for (int y = 0; y < m_Surface->h; ++y)
    std::memcpy(static_cast<std::uint8_t*>(own->pixels) + static_cast<std::ptrdiff_t>(y) * own->pitch,
                static_cast<const std::uint8_t*>(m_Surface->pixels) + static_cast<std::ptrdiff_t>(y) * m_Surface->pitch,
                rowBytes);
  SDL_FreeSurface(m_Surface);
  m_Surface = own;
  m_PixelsIn = nullptr;
}

std::shared_ptr<SpriteImage> SpriteImage::Load(const std::filesystem::path& file) {
  std::string ext = Lower(file.extension().string());
  // Only a regular file of a picture's size is opened: a FIFO would block the
  // open and a device would never end.
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  if (ec || status.type() != std::filesystem::file_type::regular) throw std::runtime_error("not a regular file");
  auto bytes = std::filesystem::file_size(file, ec);
  if (ec) throw std::runtime_error("cannot read: " + ec.message());
  if (bytes > kMaxPictureFileBytes)
    throw std::runtime_error(fmt::format("the file is {} bytes; picture files may be at most {} bytes", bytes,
                                         kMaxPictureFileBytes));
  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) throw std::runtime_error(std::string("cannot open: ") + SDL_GetError());
  SDL_Surface* surface = nullptr;
  if (ext == ".svg") {
    std::string document;
    Sint64 size = SDL_RWsize(rw);
    document.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    std::size_t read = document.empty() ? 0 : SDL_RWread(rw, document.data(), 1, document.size());
    SDL_RWclose(rw);
    if (read != document.size()) throw std::runtime_error(std::string("cannot read: ") + SDL_GetError());
    if (document.empty()) throw std::runtime_error("the image is empty");
    std::optional<SvgSize> declared = SvgDeclaredSize(document);
    if (!declared) throw std::runtime_error("the SVG gives no size: its <svg> element needs width and height or a viewBox");
    CheckPictureSize(declared->width, declared->height);
    if (auto expanded = ExpandSvgDashes(document)) document = std::move(*expanded);
    if (document.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
      throw std::runtime_error("the SVG's dashed outlines cut into more text than the decoder reads");
    rw = SDL_RWFromConstMem(document.data(), static_cast<int>(document.size()));
    if (!rw) throw std::runtime_error(std::string("cannot read: ") + SDL_GetError());
    // Decoded into the checked size, whatever else the document says: at its
    // own size the decoder's scale is exactly 1.
    surface = IMG_LoadSizedSVG_RW(rw, static_cast<int>(std::ceil(declared->width)),
                                  static_cast<int>(std::ceil(declared->height)));
    SDL_RWclose(rw);
  } else {
    unsigned char head[24] = {};
    std::size_t read = SDL_RWread(rw, head, 1, sizeof head);
    if (ext == ".png") {
      try {
        if (auto png = PngSize(head, read)) CheckPictureSize(png->first, png->second);
      } catch (...) {
        SDL_RWclose(rw);
        throw;
      }
    }
    if (SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) {
      SDL_RWclose(rw);
      throw std::runtime_error(std::string("cannot read: ") + SDL_GetError());
    }
    // Typed by extension so that a broken file is not guessed to be something else.
    surface = IMG_LoadTyped_RW(rw, 1, ext == ".png" ? "PNG" : nullptr);
  }
  if (!surface) throw std::runtime_error(std::string("cannot decode the image: ") + IMG_GetError());
  if (surface->w <= 0 || surface->h <= 0) {
    SDL_FreeSurface(surface);
    throw std::runtime_error("the image is empty");
  }
  return std::make_shared<SpriteImage>(surface, file.string());
}

std::shared_ptr<SpriteImage> SpriteImage::Solid(int width, int height, Color32 c, std::string source) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) throw std::runtime_error(std::string("cannot create an image: ") + SDL_GetError());
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  return std::make_shared<SpriteImage>(s, std::move(source));
}

int SpriteImage::width() const { return m_Surface->w; }
int SpriteImage::height() const { return m_Surface->h; }

Color32 SpriteImage::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_Surface->w || y >= m_Surface->h) return {0, 0, 0, 0};
  int row = m_Surface->h - 1 - y;
  const auto* p = static_cast<const std::uint8_t*>(m_Surface->pixels) +
                  static_cast<std::ptrdiff_t>(row) * m_Surface->pitch + static_cast<std::ptrdiff_t>(x) * 4;
  Uint32 v;
  std::memcpy(&v, p, 4);
  Color32 c;
  SDL_GetRGBA(v, m_Surface->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// ---- Sprite ------------------------------------------------------------------------

Sprite::Sprite(std::shared_ptr<const SpriteImage> image, std::string name, const SpriteSettings& settings)
    : m_Image(std::move(image)),
      m_Name(std::move(name)),
      m_Pivot(settings.pivot),
      m_PixelsPerUnit(settings.pixelsPerUnit) {
  if (!m_Image) throw std::invalid_argument("a sprite needs an image");
  if (!(m_PixelsPerUnit > 0) || !std::isfinite(m_PixelsPerUnit))
    throw std::invalid_argument("pixelsPerUnit must be a positive number");
  Rect whole{0, 0, static_cast<float>(m_Image->width()), static_cast<float>(m_Image->height())};
  m_Rect = settings.rect.value_or(whole);
  if (m_Rect.width <= 0 || m_Rect.height <= 0 || m_Rect.x < 0 || m_Rect.y < 0 || m_Rect.xMax() > whole.width ||
      m_Rect.yMax() > whole.height)
    throw std::invalid_argument("rect must lie inside the " + std::to_string(m_Image->width()) + "x" +
                                std::to_string(m_Image->height()) + " image");
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& file, std::string name) {
  SpriteSettings settings;
  std::filesystem::path side = file;
  side.replace_extension(".sprite.json");
  std::error_code ec;
  if (std::filesystem::is_regular_file(side, ec)) settings = ReadSideFile(side);
  // Problems of the image itself are reported with the image's file by Resources.
  return std::make_shared<Sprite>(SpriteImage::Load(file), std::move(name), settings);
}

std::shared_ptr<Sprite> Sprite::Solid(int width, int height, Color32 colour, std::string name,
                                      const SpriteSettings& settings) {
  auto image = SpriteImage::Solid(width, height, colour, name);
  return std::make_shared<Sprite>(std::move(image), std::move(name), settings);
}

Vec2 Sprite::localMin() const {
  Vec2 p = pivotPixels();
  return {-p.x / m_PixelsPerUnit, -p.y / m_PixelsPerUnit};
}

Vec2 Sprite::localMax() const {
  Vec2 p = pivotPixels();
  return {(m_Rect.width - p.x) / m_PixelsPerUnit, (m_Rect.height - p.y) / m_PixelsPerUnit};
}

Rect Sprite::uvRect() const {
  float w = static_cast<float>(m_Image->width()), h = static_cast<float>(m_Image->height());
  return {m_Rect.x / w, (h - m_Rect.yMax()) / h, m_Rect.width / w, m_Rect.height / h};
}

// ---- TextureCache ----------------------------------------------------------------------

TextureCache::TextureCache(SDL_Renderer* renderer) : m_Renderer(renderer) {
  SDL_RendererInfo info{};
  m_MovePixels = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SDL_Texture* TextureCache::MakeTexture(const SpriteImage& image) {
  // An image reads its pixels from one texture at most; a second renderer
  // gets a copy.
  if (!m_MovePixels || image.pixelsIn()) return SDL_CreateTextureFromSurface(m_Renderer, image.surface());
  const SDL_Surface* from = image.surface();
  SDL_Texture* tex =
      SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, from->w, from->h);
  if (!tex) return nullptr;
  // A software renderer's texture is a surface of its own that lives as long
  // as the texture; locking it hands out those very pixels.
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) {
    SDL_DestroyTexture(tex);
    return SDL_CreateTextureFromSurface(m_Renderer, image.surface());
  }
  const auto rowBytes = static_cast<std::size_t>(from->w) * 4;
  for (int y = 0; y < from->h; ++y)
    std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                static_cast<const std::uint8_t*>(from->pixels) + static_cast<std::ptrdiff_t>(y) * from->pitch, rowBytes);
  SDL_UnlockTexture(tex);
  if (!image.MovePixelsTo(tex, pixels, pitch)) {
    SDL_DestroyTexture(tex);
    return SDL_CreateTextureFromSurface(m_Renderer, image.surface());
  }
  return tex;
}

void TextureCache::Release(Entry& entry) {
  if (!entry.texture) return;
  if (auto image = entry.image.lock(); image && image->pixelsIn() == entry.texture) image->TakePixelsBack();
  SDL_DestroyTexture(entry.texture);
  entry.texture = nullptr;
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<const SpriteImage>& image) {
  if (!image || !m_Renderer) return nullptr;
  auto it = m_Entries.find(image.get());
  if (it != m_Entries.end()) {
    if (it->second.image.lock() == image) return it->second.texture;
    // Another image now lives at the address of one that is gone.
    Release(it->second);
    m_Entries.erase(it);
  }
  SDL_Texture* tex = MakeTexture(*image);
  if (tex) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  } else {
    Log::Errorf("{}: cannot make a texture: {}", image->source(), SDL_GetError());
  }
  m_Entries[image.get()] = Entry{image, tex};
  return tex;
}

void TextureCache::Purge() {
  for (auto it = m_Entries.begin(); it != m_Entries.end();) {
    if (it->second.image.expired()) {
      Release(it->second);
      it = m_Entries.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::Clear() {
  for (auto& [key, e] : m_Entries) Release(e);
  m_Entries.clear();
}

// ---- registration -------------------------------------------------------------------------

void RegisterRenderResources(Resources& resources) {
  resources.RegisterLoader<Sprite>({".svg", ".png"}, [](const std::filesystem::path& file, const std::string& path) {
    return Sprite::LoadFile(file, std::filesystem::path(path).filename().string());
  });
  SortingLayers::Global().LoadFrom(resources);
}

}  // namespace engine
