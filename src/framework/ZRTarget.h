#pragma once
// The owner of a registration on the event bus or the scheduler.
//
// An engine object (component, state action, ...) is known by its address
// and its instance id. Instance ids are never handed out twice, so an object
// created where a destroyed one lived is another owner: the destroyed one's
// registrations, marked but not yet purged, are neither revived by it nor
// removed in its name. Any other object (controllers and managers, which live
// for the whole run) is known by its address alone.
//
// Built implicitly from a pointer to a live object (an engine object's id is
// read from it), so callers keep passing `this`. Pass the same pointer type
// when registering and removing: an engine object passed as `const void*`
// has no instance id and is another owner than the typed pointer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/object.h"

namespace Zarn {

class ZRTarget {
 public:
  constexpr ZRTarget() = default;
  constexpr ZRTarget(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <class T>
  ZRTarget(const T* target) : m_Address(target) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      if (target) m_InstanceID = static_cast<const engine::Object*>(target)->GetInstanceID();
    }
  }

  const void* address() const { return m_Address; }
  // 0 for an object that is not an engine object.
  std::int64_t instanceID() const { return m_InstanceID; }
  explicit operator bool() const { return m_Address != nullptr; }
  bool operator==(const ZRTarget&) const = default;

  struct Hash {
    std::size_t operator()(const ZRTarget& t) const noexcept {
      const std::size_t a = std::hash<const void*>{}(t.m_Address);
      return a ^ (std::hash<std::int64_t>{}(t.m_InstanceID) + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
  };

 private:
  const void* m_Address = nullptr;
  std::int64_t m_InstanceID = 0;
};

}  // namespace Zarn
