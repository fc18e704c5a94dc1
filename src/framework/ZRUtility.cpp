#include "framework/ZRUtility.h"

#include "engine/ui/event_system.h"

#include <SDL.h>
#include <SDL_image.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/random.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"

namespace Zarn {

namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
}  // namespace

bool ZRUtility::IsChinese() {
  if (!engine::Engine::TryCurrent()) return false;
  const std::string lang = Lower(engine::Application::systemLanguage());
  if (lang == "zh" || lang == "chinese" || lang == "chinesesimplified") return true;
  if (!StartsWith(lang, "zh-")) return false;
  // Traditional scripts and the regions that use them are a different language.
  for (std::string_view traditional : {"zh-hant", "zh-tw", "zh-hk", "zh-mo"})
    if (StartsWith(lang, traditional)) return false;
  return true;
}

void ZRUtility::RotateSelf(float radians, engine::Vec2& normalize) {
  const float c = std::cos(radians), s = std::sin(radians);
  const float x = normalize.x, y = normalize.y;
  normalize.x = c * x - s * y;
  normalize.y = s * x + c * y;
}

engine::Vec2 ZRUtility::RotatePos(float radians, engine::Vec2 org, engine::Vec2 rotate) {
  engine::Vec2 d = org - rotate;
  RotateSelf(radians, d);
  return d + rotate;
}

bool ZRUtility::isFileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool ZRUtility::SaveJPG(const std::string& path, std::span<const std::uint8_t> rgba, int width, int height) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    engine::Log::Errorf("SaveJPG '{}': {} bytes of pixels do not make a {}x{} RGBA image", path, rgba.size(), width,
                        height);
    return false;
  }
  // SDL only reads the pixels; the surface borrows them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    engine::Log::Errorf("SaveJPG '{}': {}", path, SDL_GetError());
    return false;
  }
  const int rc = IMG_SaveJPG(surface, path.c_str(), 100);
  SDL_FreeSurface(surface);
  if (rc != 0) {
    engine::Log::Errorf("SaveJPG '{}': cannot write the file: {}", path, SDL_GetError());
    return false;
  }
  return true;
}

engine::GameObject* ZRUtility::GetTopObject(std::string_view name) {
  if (!engine::Engine::TryCurrent()) return nullptr;
  engine::Scene* scene = engine::SceneManager::GetActiveScene().Get();
  if (!scene) return nullptr;
  for (engine::GameObject* go : scene->GetRootGameObjects())
    if (go->name() == name) return go;
  return nullptr;
}

int ZRUtility::InputDown() {
  engine::Engine* eng = engine::Engine::TryCurrent();
  if (!eng) return -1;
  const engine::Input& input = eng->input();
  if (input.TouchCount() > 0 && input.GetTouch(0).phase == engine::TouchPhase::Began) return input.GetTouch(0).fingerId;
  return -1;
}

std::int64_t ZRUtility::GetTimeStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto whole = floor<seconds>(now);
  const std::time_t t = system_clock::to_time_t(time_point_cast<system_clock::duration>(whole));
  std::tm local{};
  localtime_r(&t, &local);
  // The local wall clock read as if it were UTC: seconds since 1970-01-01
  // 00:00:00 local time.
  const double localSeconds =
      static_cast<double>((whole - m_datatime).count() + local.tm_gmtoff) + duration<double>(now - whole).count();
  return static_cast<std::int64_t>(std::nearbyint(localSeconds));
}

std::int32_t ZRUtility::GetRandomSeed() {
  // A run with a fixed seed (a replay, --seed) is meant to repeat itself, so
  // its seeds come from the seeded source too; otherwise from the system's
  // cryptographic source.
  if (engine::Random& seeded = engine::Random::Current(); seeded.seeded())
    return static_cast<std::int32_t>(seeded.NextUInt());
  std::array<unsigned char, 4> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < bytes.size()) {
    std::random_device device;
    for (auto& b : bytes) b = static_cast<unsigned char>(device());
  }
  const std::uint32_t v = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                          (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  return static_cast<std::int32_t>(v);
}

bool ZRUtility::IsWifi() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    if (!a->ifa_addr || !a->ifa_name) continue;
    const int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    if ((a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
    const std::string_view name = a->ifa_name;
    // Mobile-data links as phones and modems name them.
    bool carrier = false;
    for (std::string_view prefix : {"rmnet", "ccmni", "pdp", "wwan"}) carrier = carrier || StartsWith(name, prefix);
    found = !carrier;
  }
  freeifaddrs(list);
  return found;
}

float ZRUtility::Angle(engine::Vec2 cen, engine::Vec2 first, engine::Vec2 second) {
  return engine::Vec2::Angle(first - cen, second - cen);
}

void ZRUtility::GetProjectivePoint(engine::Vec2 pLine, float k, engine::Vec2 pOut, engine::Vec2& pProject) {
  const float b = pLine.y - k * pLine.x;
  pProject.x = (pOut.x + (pOut.y - b) * k) / (k * k + 1);
  pProject.y = b + k * pProject.x;
}

float ZRUtility::GetTargetAngle(engine::Vec2 curPos, engine::Vec2 targetPos) {
  const float angle = engine::Vec2::Angle(engine::Vec2(0, 1), targetPos - curPos);
  return curPos.x < targetPos.x ? -angle : angle;
}

void ZRUtility::DestroyChildren(engine::Transform* tf) {
  if (!tf) return;
  for (int i = tf->childCount() - 1; i >= 0; --i) engine::Destroy(&tf->GetChild(i)->gameObject());
}

void ZRUtility::ResetLocalTransform(engine::Transform* t) {
  if (!t) return;
  t->SetLocalPosition(engine::Vec3(0, 0, 0));
  t->SetLocalRotation(0);
  t->SetLocalScale(engine::Vec3::One());
}

std::string ZRUtility::ColorToHex(const engine::Color& color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(8);
  for (float channel : {color.r, color.g, color.b, color.a}) {
    const int v = static_cast<int>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    out.push_back(kDigits[(v >> 4) & 0xF]);
    out.push_back(kDigits[v & 0xF]);
  }
  return out;
}

std::optional<engine::Color> ZRUtility::HexToColor(std::string_view hex) {
  std::array<float, 4> channels{};
  for (std::size_t i = 0; i < 4; ++i) {
    const int hi = hex.size() > 2 * i + 1 ? HexDigit(hex[2 * i]) : -1;
    const int lo = hex.size() > 2 * i + 1 ? HexDigit(hex[2 * i + 1]) : -1;
    if (hi < 0 || lo < 0) {
      engine::Log::Errorf("HexToColor: '{}' is not an RRGGBBAA colour", hex);
      return std::nullopt;
    }
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return engine::Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string ZRUtility::TimeToString(int time, bool isHour) {
  std::string out;
  if (isHour) out = TwoDigits(time / 3600 - (time / 86400) * 24) + ":";
  time %= 3600;
  out += TwoDigits(time / 60) + ":";
  out += TwoDigits(time % 60);
  return out;
}

std::int32_t ZRUtility::Abs(std::int32_t num) {
  if (num == std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::max();
  return num < 0 ? -num : num;
}

int ZRUtility::RandomIndex(std::size_t count) {
  // The engine's one source, so that a seeded run picks the same items.
  return static_cast<int>(engine::Random::Current().Index(count));
}

bool ZRUtility::IsPointerOverObject(int fingerId) {
  engine::EventSystem* es = engine::EventSystem::current();
  return es && es->IsPointerOverGameObject(fingerId);
}

}  // namespace Zarn
