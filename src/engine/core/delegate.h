#pragma once
// Delegate<R(Args...)>: a callable bound either to (object, member function),
// to a free function, or to an arbitrary callable. Two delegates bound to the
// same object and member compare equal even when built separately: the event
// bus, the scheduler and the callback lists remove handlers by that identity.
//
// Delegate(obj, &T::M) picks the member at run time and calls through it;
// Delegate::Bind<&T::M>(obj) fixes it at compile time and calls it directly,
// which saves one indirect call on hot paths. The two forms compare equal.
//
// Event<Args...>: an ordered list of delegates. Handlers may add or remove
// entries while the event is being invoked; additions wait for the next
// invoke, removals take effect at once and are compacted after the walk.

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

template <class Sig>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;

  template <class T>
  Delegate(T* object, R (T::*method)(Args...)) {
    BindMember<T, R (T::*)(Args...)>(object, method);
  }

  template <auto Method, class T>
  static Delegate Bind(T* object) {
    using M = decltype(Method);
    Delegate d;
    d.BindMember<T, M>(object, Method);
    d.m_Thunk = [](void* o, const Storage&, Args... args) -> R {
      return (static_cast<T*>(o)->*Method)(std::forward<Args>(args)...);
    };
    return d;
  }
  template <class T>
  Delegate(const T* object, R (T::*method)(Args...) const) {
    BindMember<const T, R (T::*)(Args...) const>(object, method);
  }
  Delegate(R (*function)(Args...)) {  // NOLINT(google-explicit-constructor)
    m_Object = nullptr;
    m_Kind = &typeid(function);
    std::memcpy(m_Storage, &function, sizeof(function));
    m_Thunk = [](void*, const Storage& s, Args... args) -> R {
      R (*f)(Args...);
      std::memcpy(&f, s, sizeof(f));
      return f(std::forward<Args>(args)...);
    };
  }

  // Wraps any callable. Copies of the result compare equal to each other, two
  // separately wrapped callables never do.
  template <class F>
  static Delegate FromCallable(F&& callable) {
    Delegate d;
    d.m_Callable = std::make_shared<std::function<R(Args...)>>(std::forward<F>(callable));
    d.m_Object = d.m_Callable.get();
    d.m_Kind = &typeid(std::function<R(Args...)>);
    d.m_Thunk = [](void* o, const Storage&, Args... args) -> R {
      return (*static_cast<std::function<R(Args...)>*>(o))(std::forward<Args>(args)...);
    };
    return d;
  }

  R operator()(Args... args) const { return m_Thunk(m_Object, m_Storage, std::forward<Args>(args)...); }
  explicit operator bool() const { return m_Thunk != nullptr; }
  void Reset() { *this = Delegate(); }
  const void* Target() const { return m_Object; }

  // By target and member (or function), not by thunk, so that the two member
  // forms agree.
  bool operator==(const Delegate& o) const {
    bool sameKind = m_Kind == o.m_Kind || (m_Kind && o.m_Kind && *m_Kind == *o.m_Kind);
    return sameKind && m_Object == o.m_Object && std::memcmp(m_Storage, o.m_Storage, sizeof(Storage)) == 0;
  }

 private:
  using Storage = unsigned char[2 * sizeof(void*)];

  template <class T, class M>
  void BindMember(T* object, M method) {
    static_assert(sizeof(M) <= sizeof(Storage), "member function pointer too large");
    m_Object = const_cast<std::remove_const_t<T>*>(object);
    m_Kind = &typeid(M);
    std::memcpy(m_Storage, &method, sizeof(M));
    m_Thunk = [](void* o, const Storage& s, Args... args) -> R {
      M m;
      std::memcpy(&m, s, sizeof(M));
      return (static_cast<T*>(o)->*m)(std::forward<Args>(args)...);
    };
  }

  void* m_Object = nullptr;
  R (*m_Thunk)(void*, const Storage&, Args...) = nullptr;
  const std::type_info* m_Kind = nullptr;  // what the storage holds (member pointer or function type)
  alignas(void*) Storage m_Storage{};
  std::shared_ptr<std::function<R(Args...)>> m_Callable;
};

template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  void Add(Handler h) { m_Handlers.push_back(std::move(h)); }

  // Removes the most recently added handler equal to h.
  bool Remove(const Handler& h) {
    for (std::size_t i = m_Handlers.size(); i-- > 0;) {
      if (m_Handlers[i] == h) {
        if (m_Busy > 0) {
          m_Handlers[i].Reset();
          m_NeedsCompact = true;
        } else {
          m_Handlers.erase(m_Handlers.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return true;
      }
    }
    return false;
  }

  void Clear() {
    if (m_Busy > 0) {
      for (auto& h : m_Handlers) h.Reset();
      m_NeedsCompact = true;
    } else {
      m_Handlers.clear();
    }
  }

  bool Empty() const {
    for (auto& h : m_Handlers)
      if (h) return false;
    return true;
  }
  std::size_t Count() const {
    std::size_t n = 0;
    for (auto& h : m_Handlers) n += h ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    ++m_Busy;
    const std::size_t n = m_Handlers.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (m_Handlers[i]) {
        Handler h = m_Handlers[i];  // the vector may grow inside the call
        h(args...);
      }
    }
    if (--m_Busy == 0 && m_NeedsCompact) {
      std::erase_if(m_Handlers, [](const Handler& h) { return !h; });
      m_NeedsCompact = false;
    }
  }

 private:
  std::vector<Handler> m_Handlers;
  int m_Busy = 0;
  bool m_NeedsCompact = false;
};

}  // namespace engine
