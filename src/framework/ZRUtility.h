#pragma once
// Small static utilities: geometry, colours, time, files, randomness and
// scene objects; plus two field annotations read by the authoring tools.

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Zarn {

// The label under which the authoring tools show the annotated field.
struct ZRFieldLabelAttribute {
  explicit ZRFieldLabelAttribute(std::string label_) : label(std::move(label_)) {}
  std::string label;
};

namespace Attribute {
// The smallest value the authoring tools accept for the annotated field.
struct ZRMinAttribute {
  explicit ZRMinAttribute(float min_) : min(min_) {}
  float min;
};
}  // namespace Attribute

template <class R>
concept SortableRenderer = requires(const R& r) {
  r.sortingLayerID();
  r.sortingOrder();
  r.transform().position().z;
};

class ZRUtility {
 public:
  // 1970-01-01 00:00:00, the origin of GetTimeStamp().
  static constexpr std::chrono::sys_seconds m_datatime{};

  // The device language is Chinese Simplified or plain Chinese (not a
  // Traditional variant).
  static bool IsChinese();

  // Three-way order of two renderers: sorting-layer id, then order in layer,
  // then world z. Works on any type exposing sortingLayerID(), sortingOrder()
  // and transform() (the engine's sprite renderers).
  template <SortableRenderer R>
  static int RenederSorting(const R& a, const R& b);
  template <SortableRenderer R>
  static int RenederSorting(const R* a, const R* b) {
    return RenederSorting(*a, *b);
  }

  // Counter-clockwise, in place.
  static void RotateSelf(float radians, engine::Vec2& normalize);
  // `org` rotated counter-clockwise by `radians` about the point `rotate`.
  static engine::Vec2 RotatePos(float radians, engine::Vec2 org, engine::Vec2 rotate);
  static bool EqualColor32(engine::Color32 colorA, engine::Color32 colorB) { return colorA == colorB; }
  // A regular file (or a link to one) exists at `path`.
  static bool isFileExists(const std::string& path);
  // Writes RGBA pixels (rows top to bottom, 4 bytes per pixel) as a JPEG of
  // quality 100, replacing any file at `path`. False, with the reason logged,
  // when the pixels do not match the size or the file cannot be written.
  static bool SaveJPG(const std::string& path, std::span<const std::uint8_t> rgba, int width, int height);
  // The first root object of the active scene with this name, or nullptr.
  static engine::GameObject* GetTopObject(std::string_view name);
  // Finger id of the first touch when it began this frame, otherwise -1.
  static int InputDown();
  // Whether the current event system reports the pointer over an object.
  static bool IsPointerOverObject(int fingerId);
  // Whole seconds from m_datatime to the current local date-time.
  static std::int64_t GetTimeStamp();
  // Four bytes of the system's cryptographic random source, little-endian.
  static std::int32_t GetRandomSeed();
  // A network interface other than loopback and mobile-data links is up and
  // has an address. Desktops have no carrier network, so any working LAN or
  // Wi-Fi link counts.
  static bool IsWifi();
  // Unsigned angle in degrees between first - cen and second - cen.
  static float Angle(engine::Vec2 cen, engine::Vec2 first, engine::Vec2 second);
  // Projection of pOut onto the line of slope k through pLine.
  static void GetProjectivePoint(engine::Vec2 pLine, float k, engine::Vec2 pOut, engine::Vec2& pProject);
  // Rotation about z, in degrees, that turns up (0, 1) towards targetPos.
  static float GetTargetAngle(engine::Vec2 curPos, engine::Vec2 targetPos);
  static bool Contains(const engine::Rect& /*rectA*/, const engine::Rect& /*rectB*/) { return false; }
  // Destroys the children's objects, last child first (deferred, as always).
  static void DestroyChildren(engine::Transform* tf);
  static void ResetLocalTransform(engine::Transform* t);

  template <class T>
  static T GetRandomItemFromList(const std::vector<T>& list);
  template <class T>
  static T GetRandomItemFromListDelete(std::vector<T>& list);

  // "RRGGBBAA", upper case; channels outside 0..1 are clamped first so the
  // text always has eight digits.
  static std::string ColorToHex(const engine::Color& color);
  // Reads "RRGGBBAA"; nullopt (and a logged error) when the text is shorter
  // than eight characters or not hexadecimal.
  static std::optional<engine::Color> HexToColor(std::string_view hex);
  // "mm:ss", or "hh:mm:ss" with the hour within the day.
  static std::string TimeToString(int time, bool isHour);
  // |num|; the one value without a 32-bit absolute value, INT32_MIN, gives
  // INT32_MAX.
  static std::int32_t Abs(std::int32_t num);
  static bool IsOdd(std::int32_t num) { return (num & 1) != 0; }

 private:
  static int RandomIndex(std::size_t count);
  template <class V>
  static int Compare3(V a, V b) {
    return a < b ? -1 : (b < a ? 1 : 0);
  }
};

template <SortableRenderer R>
int ZRUtility::RenederSorting(const R& a, const R& b) {
  if (int c = Compare3(a.sortingLayerID(), b.sortingLayerID())) return c;
  if (int c = Compare3(a.sortingOrder(), b.sortingOrder())) return c;
  return Compare3(a.transform().position().z, b.transform().position().z);
}

template <class T>
T ZRUtility::GetRandomItemFromList(const std::vector<T>& list) {
  if (list.empty()) return T{};
  return list[static_cast<std::size_t>(RandomIndex(list.size()))];
}

template <class T>
T ZRUtility::GetRandomItemFromListDelete(std::vector<T>& list) {
  if (list.empty()) return T{};
  const auto index = static_cast<std::size_t>(RandomIndex(list.size()));
  T item = std::move(list[index]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  return item;
}

}  // namespace Zarn
