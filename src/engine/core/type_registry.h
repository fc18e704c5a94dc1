#pragma once
// TypeRegistry: type names to factories, fields settable from JSON and
// methods callable by name with boxed arguments. It serves scene loading,
// adding a component by class name, creating the launch class by name,
// calling a component's method from a state machine or an animation event,
// and sending a message to a named object.
//
//   void RegisterMyTypes(TypeRegistry& r) {
//     r.Register<Spinner, Component>("Spinner")
//         .Field("m_Speed", &Spinner::m_Speed)
//         .Method("Spin", &Spinner::Spin);
//   }
//
// Each library has one such function that its users call at start-up
// (static registration objects would be dropped from static libraries).

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/box.h"
#include "engine/core/field_codec.h"
#include "engine/core/object.h"

namespace engine {

struct FieldInfo {
  std::string name;
  std::function<void(Object&, const nlohmann::json&, LoadContext&)> read;
};

struct MethodInfo {
  std::string name;
  int arity = 0;
  std::function<std::any(Object&, std::span<const std::any>)> invoke;
};

struct TypeInfo {
  std::string name;
  std::string module;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Object>()> factory;  // empty for abstract types
  std::map<std::string, FieldInfo, std::less<>> fields;
  std::map<std::string, MethodInfo, std::less<>> methods;

  // Searched up the base chain.
  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  bool IsA(const TypeInfo& other) const;
};

class TypeRegistry;

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(TypeRegistry& r, TypeInfo& info) : m_Registry(r), m_Info(info) {}

  template <class F>
  TypeBuilder& Field(std::string name, F T::*member) {
    m_Info.fields[name] = FieldInfo{name, [member](Object& o, const nlohmann::json& j, LoadContext& ctx) {
                                      FieldCodec<F>::Read(j, static_cast<T&>(o).*member, ctx);
                                    }};
    return *this;
  }
  // A field read through a setter, for values that need more than a store.
  template <class F>
  TypeBuilder& Property(std::string name, void (T::*setter)(F)) {
    using V = std::remove_cvref_t<F>;
    m_Info.fields[name] = FieldInfo{name, [setter](Object& o, const nlohmann::json& j, LoadContext& ctx) {
                                      V v{};
                                      FieldCodec<V>::Read(j, v, ctx);
                                      (static_cast<T&>(o).*setter)(v);
                                    }};
    return *this;
  }
  template <class R, class... A>
  TypeBuilder& Method(std::string name, R (T::*fn)(A...)) {
    return AddMethod<R, A...>(std::move(name), [fn](T& t, A... a) -> R { return (t.*fn)(std::forward<A>(a)...); });
  }
  template <class R, class... A>
  TypeBuilder& Method(std::string name, R (T::*fn)(A...) const) {
    return AddMethod<R, A...>(std::move(name), [fn](T& t, A... a) -> R { return (t.*fn)(std::forward<A>(a)...); });
  }

 private:
  template <class R, class... A, class F>
  TypeBuilder& AddMethod(std::string name, F call) {
    MethodInfo m;
    m.name = name;
    m.arity = sizeof...(A);
    m.invoke = [call](Object& o, std::span<const std::any> args) -> std::any {
      if (args.size() != sizeof...(A))
        throw BoxError("takes " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size()));
      return Call<R, A...>(call, static_cast<T&>(o), args, std::index_sequence_for<A...>{});
    };
    m_Info.methods[name] = std::move(m);
    return *this;
  }
  template <class R, class... A, class F, std::size_t... I>
  static std::any Call(F& call, T& t, std::span<const std::any> args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      call(t, Unbox<std::remove_cvref_t<A>>(args[I])...);
      return {};
    } else {
      return std::any(call(t, Unbox<std::remove_cvref_t<A>>(args[I])...));
    }
  }

  TypeRegistry& m_Registry;
  TypeInfo& m_Info;
};

class TypeRegistry {
 public:
  // The process-wide registry that the engine and the game register into.
  static TypeRegistry& Global();

  // Registers T (deriving Base, which must be registered first unless it is
  // Object). Abstract types get no factory.
  template <class T, class Base = Object>
  TypeBuilder<T> Register(std::string name, std::string module = {}) {
    TypeInfo& info = Emplace(name, std::type_index(typeid(T)));
    info.module = std::move(module);
    if constexpr (!std::is_same_v<Base, Object>) {
      static_assert(std::is_base_of_v<Base, T>);
      info.base = Find(std::type_index(typeid(Base)));
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info.factory = [] { return std::unique_ptr<Object>(new T()); };
    }
    return TypeBuilder<T>(*this, info);
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::string_view module, std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The registered type of a live object (its most derived registered type).
  const TypeInfo* TypeOf(const Object& object) const;

  std::unique_ptr<Object> Create(std::string_view name) const;

  // Calls a method by name; throws BoxError for an unknown method or for
  // arguments that do not fit.
  std::any Invoke(Object& target, std::string_view method, std::span<const std::any> args) const;
  bool HasMethod(const Object& target, std::string_view method) const;

 private:
  TypeInfo& Emplace(const std::string& name, std::type_index type);
  std::unordered_map<std::string, std::unique_ptr<TypeInfo>> m_ByName;
  std::unordered_map<std::type_index, TypeInfo*> m_ByType;
};

// Registers the core engine types (Transform and friends).
void RegisterCoreTypes(TypeRegistry& r);

}  // namespace engine
