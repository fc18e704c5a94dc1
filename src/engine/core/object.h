#pragma once
// Object: base of every engine thing that can be destroyed. Each object owns a
// liveness token; WeakRef<T> holds the token and reads as null once the object
// is gone, so a destroyed object never reads as a dangling pointer.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

namespace detail {
struct Liveness {
  bool alive = true;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::int64_t GetInstanceID() const { return m_InstanceId; }
  const std::shared_ptr<detail::Liveness>& Liveness() const { return m_Liveness; }

 private:
  std::int64_t m_InstanceId;
  std::shared_ptr<detail::Liveness> m_Liveness;
};

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  WeakRef(T* object) {        // NOLINT(google-explicit-constructor)
    if (object) {
      m_Ptr = object;
      m_Life = static_cast<const Object*>(object)->Liveness();
    }
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  WeakRef(const WeakRef<U>& o) : WeakRef(static_cast<T*>(o.Get())) {}  // NOLINT

  T* Get() const { return m_Life && m_Life->alive ? m_Ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const WeakRef& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { m_Ptr = nullptr; m_Life.reset(); }

 private:
  T* m_Ptr = nullptr;
  std::shared_ptr<detail::Liveness> m_Life;
};

}  // namespace engine
