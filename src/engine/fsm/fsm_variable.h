#pragma once
// Typed variables of state machines, and the values that action fields hold.
//
// A variable has a name, a fixed type and a value that may be unset. A
// machine owns its variables; the engine's FsmGlobals owns the variables that
// every machine shares. Action fields are FsmValue<T>: in JSON either a
// literal ({"ref": id} for objects, null for "unset") or a variable reference
// {"var": "name"} / {"global": "name"}. References are bound to the variable
// when the machine is loaded, so reading a field never looks a name up.
//
// An object variable holds any engine object: a scene object (weakly: a
// destroyed object reads as nothing) or a resource of a registered kind (a
// sprite, an audio clip, ...), kept loaded while it is held. In JSON a scene
// object is {"ref": id} and a resource {"resource": path, "kind": name}.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/resources.h"

namespace engine {

enum class FsmVarType { Bool, Int, Float, String, Vector2, Vector3, Object };

const char* FsmVarTypeName(FsmVarType type);
std::optional<FsmVarType> ParseFsmVarType(std::string_view name);

// A kind of resource that object values can hold, named in JSON. Kinds are
// registered once per process (RegisterFsmTypes registers the engine's own:
// "sprite", "audio", "text", "template", "font", "animation", "animator").
struct FsmResourceKind {
  std::string name;
  std::type_index type;
  // The resource at `path`, or null (Resources::lastError() says why).
  std::function<std::shared_ptr<void>(Resources&, std::string_view path)> load;
  // As a call by name passes it: std::shared_ptr<T>.
  std::function<std::any(const std::shared_ptr<void>&)> box;
  // The resource in a box of std::shared_ptr<T>, or null for any other box.
  std::function<std::shared_ptr<void>(const std::any&)> unbox;
};

class FsmResourceKinds {
 public:
  // Registers T under `name`; registering the same pair again does nothing,
  // a name or a type already taken by another throws std::invalid_argument.
  template <class T>
  static void Register(std::string name) {
    Add(FsmResourceKind{
        std::move(name), std::type_index(typeid(T)),
        [](Resources& r, std::string_view path) { return std::static_pointer_cast<void>(r.Load<T>(path)); },
        [](const std::shared_ptr<void>& p) { return std::any(std::static_pointer_cast<T>(p)); },
        [](const std::any& a) -> std::shared_ptr<void> {
          auto* p = std::any_cast<std::shared_ptr<T>>(&a);
          return p ? std::static_pointer_cast<void>(*p) : nullptr;
        }});
  }
  static const FsmResourceKind* Find(std::string_view name);
  static const FsmResourceKind* Find(std::type_index type);
  template <class T>
  static const FsmResourceKind* Of() {
    return Find(std::type_index(typeid(T)));
  }
  // "sprite, audio, ..." for messages.
  static std::string Names();

 private:
  static void Add(FsmResourceKind kind);
};

// Registers the engine's own kinds (RegisterFsmTypes calls it).
void RegisterFsmResourceKinds();

// What an object variable or field holds: nothing, a scene object, or a
// resource with the path it was loaded from.
class FsmObjectValue {
 public:
  FsmObjectValue() = default;
  FsmObjectValue(GameObject* object) : m_Object(object) {}  // NOLINT(google-explicit-constructor)
  FsmObjectValue(std::shared_ptr<void> resource, const FsmResourceKind& kind, std::string path);
  // A resource of a registered kind; throws std::invalid_argument otherwise.
  template <class T>
  static FsmObjectValue Of(std::shared_ptr<T> resource, std::string path = {}) {
    const FsmResourceKind* kind = FsmResourceKinds::Of<T>();
    if (!kind) ThrowUnregistered(typeid(T).name());
    return FsmObjectValue(std::static_pointer_cast<void>(std::move(resource)), *kind, std::move(path));
  }

  // The scene object; null for a resource, nothing, or a destroyed object.
  GameObject* Get() const { return m_Object.Get(); }
  GameObject* gameObject() const { return m_Object.Get(); }
  // The resource when it is one of type T, else null.
  template <class T>
  std::shared_ptr<T> resource() const {
    if (!m_Kind || m_Kind->type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(m_Resource);
  }
  const FsmResourceKind* kind() const { return m_Kind; }
  const std::string& path() const { return m_Path; }
  bool isResource() const { return m_Kind != nullptr; }
  // Nothing is held (or the scene object is gone).
  bool empty() const { return !m_Kind && !m_Object; }
  // Boxed for calls by name: GameObject*, std::shared_ptr<T>, or nothing.
  std::any Boxed() const;
  // "'Door'", "audio 'Sounds/win'", "(destroyed)" or "(none)".
  std::string ToString() const;
  bool operator==(const FsmObjectValue& o) const {
    return m_Kind == o.m_Kind && m_Resource == o.m_Resource && m_Object == o.m_Object;
  }

 private:
  [[noreturn]] static void ThrowUnregistered(const char* type);

  WeakRef<GameObject> m_Object;
  std::shared_ptr<void> m_Resource;
  const FsmResourceKind* m_Kind = nullptr;
  std::string m_Path;
};

// Where object values written in JSON are looked up: the ids of the file
// being read (null where scene objects cannot be named, as in the globals
// file) and the resources.
struct FsmObjectSource {
  std::function<GameObject*(const std::string&)> resolveId;
  Resources* resources = nullptr;
};

template <class T>
struct FsmTypeOf;
template <>
struct FsmTypeOf<bool> {
  static constexpr FsmVarType value = FsmVarType::Bool;
  using Storage = bool;
};
template <>
struct FsmTypeOf<int> {
  static constexpr FsmVarType value = FsmVarType::Int;
  using Storage = int;
};
template <>
struct FsmTypeOf<float> {
  static constexpr FsmVarType value = FsmVarType::Float;
  using Storage = float;
};
template <>
struct FsmTypeOf<std::string> {
  static constexpr FsmVarType value = FsmVarType::String;
  using Storage = std::string;
};
template <>
struct FsmTypeOf<Vec2> {
  static constexpr FsmVarType value = FsmVarType::Vector2;
  using Storage = Vec2;
};
template <>
struct FsmTypeOf<Vec3> {
  static constexpr FsmVarType value = FsmVarType::Vector3;
  using Storage = Vec3;
};
// A scene-object field reads the scene object of the value (null for a
// resource); an FsmObjectValue field reads the whole value.
template <>
struct FsmTypeOf<GameObject*> {
  static constexpr FsmVarType value = FsmVarType::Object;
  using Storage = FsmObjectValue;
};
template <>
struct FsmTypeOf<FsmObjectValue> {
  static constexpr FsmVarType value = FsmVarType::Object;
  using Storage = FsmObjectValue;
};

class FsmVariable {
 public:
  using Storage = std::variant<bool, int, float, std::string, Vec2, Vec3, FsmObjectValue>;

  FsmVariable(std::string name, FsmVarType type);

  const std::string& name() const { return m_Name; }
  FsmVarType type() const { return m_Type; }
  bool IsNone() const { return !m_Set; }

  // The value, or T's default while unset. T must match the variable's type.
  template <class T>
  T Get() const {
    using S = typename FsmTypeOf<T>::Storage;
    const S& s = std::get<S>(m_Value);
    if constexpr (std::is_same_v<T, GameObject*>)
      return m_Set ? s.Get() : nullptr;
    else
      return m_Set ? s : T{};
  }
  template <class T>
  void Set(T value) {
    m_Value = typename FsmTypeOf<T>::Storage(std::move(value));
    m_Set = true;
  }
  void Clear();

  // Boxed for calls by name: an unset variable boxes as nothing.
  std::any Boxed() const;
  // Takes a boxed value, converting numbers; false when it does not fit.
  bool SetBoxed(const std::any& value);
  // Reads {"type": ..., "value": ...}'s value; throws std::runtime_error.
  // Object values are looked up in `source`.
  void SetFromJson(const nlohmann::json& value, const FsmObjectSource& source);
  // For logs and the debug view: the value, or "(none)".
  std::string ToString() const;

 private:
  std::string m_Name;
  FsmVarType m_Type;
  bool m_Set = false;
  Storage m_Value;
};

// A set of variables by name. Entries never move, so actions keep pointers.
class FsmVariables {
 public:
  FsmVariable* Find(std::string_view name);
  const FsmVariable* Find(std::string_view name) const;
  // The variable if it exists with this type.
  FsmVariable* Find(std::string_view name, FsmVarType type);
  // Adds an unset variable; an existing one of the same name is returned
  // when its type matches, otherwise this throws std::invalid_argument.
  FsmVariable& Add(std::string name, FsmVarType type);
  // {"name": {"type": "int", "value": 3}, ...}; throws std::runtime_error
  // naming the variable.
  void LoadJson(const nlohmann::json& j, const FsmObjectSource& source);
  void Clear() { m_Vars.clear(); }
  std::size_t size() const { return m_Vars.size(); }
  const std::map<std::string, FsmVariable, std::less<>>& all() const { return m_Vars; }

 private:
  std::map<std::string, FsmVariable, std::less<>> m_Vars;
};

// An action field: a literal, unset, or bound to a variable (whose value may
// itself be unset). Writes go to the variable when bound.
template <class T>
class FsmValue {
 public:
  using Storage = typename FsmTypeOf<T>::Storage;

  FsmValue() = default;
  FsmValue(T value) : m_Literal(Storage(std::move(value))) {}  // NOLINT(google-explicit-constructor)

  bool IsNone() const { return m_Var ? m_Var->IsNone() : !m_Literal.has_value(); }
  T Value() const {
    if (m_Var) return m_Var->Get<T>();
    if (!m_Literal) return T{};
    if constexpr (std::is_same_v<T, GameObject*>)
      return m_Literal->Get();
    else
      return *m_Literal;
  }
  // The value, or `fallback` when unset.
  T ValueOr(T fallback) const { return IsNone() ? fallback : Value(); }
  void Set(T value) {
    if (m_Var)
      m_Var->Set<T>(std::move(value));
    else
      m_Literal = Storage(std::move(value));
  }
  void SetNone() {
    if (m_Var)
      m_Var->Clear();
    else
      m_Literal.reset();
  }
  void Bind(FsmVariable* variable) {
    m_Var = variable;
    m_Literal.reset();
  }
  FsmVariable* variable() const { return m_Var; }
  std::any Boxed() const {
    if (IsNone()) return {};
    return std::any(Value());
  }

 private:
  std::optional<Storage> m_Literal;
  FsmVariable* m_Var = nullptr;
};

// A field that must name a variable: where an action stores a result.
template <class T>
class FsmVarRef : public FsmValue<T> {};

// A field that names a variable of any type ({"var": ..} or {"global": ..}),
// or nothing (null).
class FsmAnyVar {
 public:
  FsmVariable* variable() const { return m_Var; }
  void Bind(FsmVariable* v) { m_Var = v; }

 private:
  FsmVariable* m_Var = nullptr;
};

using FsmBool = FsmValue<bool>;
using FsmInt = FsmValue<int>;
using FsmFloat = FsmValue<float>;
using FsmString = FsmValue<std::string>;
using FsmVector2 = FsmValue<Vec2>;
using FsmVector3 = FsmValue<Vec3>;
using FsmObject = FsmValue<GameObject*>;
// Any engine object: a scene object or a resource.
using FsmAnyObject = FsmValue<FsmObjectValue>;

// A field that takes a resource of type T (a sprite, an audio clip, ...), T
// being a registered kind: its path ("Sounds/win"), {"resource": path} (with
// an optional "kind" that must be T's), an object variable, or null. It reads
// null while unset and while its variable holds anything but a T.
template <class T>
class FsmResource {
 public:
  FsmResource() = default;
  bool IsNone() const { return m_Value.IsNone(); }
  std::shared_ptr<T> Value() const { return m_Value.Value().template resource<T>(); }
  void Set(std::shared_ptr<T> resource, std::string path = {}) {
    m_Value.Set(FsmObjectValue::Of<T>(std::move(resource), std::move(path)));
  }
  FsmAnyObject& value() { return m_Value; }
  const FsmAnyObject& value() const { return m_Value; }
  FsmVariable* variable() const { return m_Value.variable(); }

 private:
  FsmAnyObject m_Value;
};

namespace detail {
// The variables that {"var"} and {"global"} references resolve against while
// a machine is being loaded. Field codecs receive only the load context, so
// the machine under construction is published here for the duration.
struct FsmBuildScope {
  FsmVariables* locals = nullptr;
  FsmVariables* globals = nullptr;
  FsmBuildScope* previous = nullptr;
};
FsmBuildScope* CurrentFsmBuildScope();
void SetCurrentFsmBuildScope(FsmBuildScope* scope);

// Binds a variable reference; fails on the context when the variable is
// missing or (with `type`) of another type. False when `j` is no reference.
bool ReadFsmVarReference(const nlohmann::json& j, std::optional<FsmVarType> type, FsmVariable*& out, LoadContext& ctx);
// Literal checks that nlohmann's conversions would let through (1.5 as int,
// numbers beyond their type's range).
void ReadFsmLiteral(const nlohmann::json& j, FsmVarType type, FsmVariable::Storage& out, LoadContext& ctx);
// Whether `j` nests arrays and objects more than `limit` levels deep (the
// outermost container is level 1); walks without recursing.
bool FsmJsonDeeperThan(const nlohmann::json& j, int limit);
// True when `j` is written as a resource: {"resource": ...}.
bool IsFsmResourceJson(const nlohmann::json& j);
// A resource value, loaded now: {"resource": path, "kind": name}, or with
// `expected` set also the bare path and {"resource": path}; fails on the
// context for a bad form, an unknown or unexpected kind, or a resource that
// does not load.
FsmObjectValue ReadFsmResource(const nlohmann::json& j, const FsmResourceKind* expected, LoadContext& ctx);
}  // namespace detail

template <class T>
struct FieldCodec<FsmValue<T>> {
  static void Read(const nlohmann::json& j, FsmValue<T>& out, LoadContext& ctx) {
    out = FsmValue<T>();
    if (j.is_null()) return;
    FsmVariable* var = nullptr;
    if (detail::ReadFsmVarReference(j, FsmTypeOf<T>::value, var, ctx)) {
      out.Bind(var);
      return;
    }
    if constexpr (std::is_same_v<T, GameObject*> || std::is_same_v<T, FsmObjectValue>) {
      if (detail::IsFsmResourceJson(j)) {
        if constexpr (std::is_same_v<T, GameObject*>) ctx.Fail("expected a scene object, {\"ref\": \"<id>\"}");
        else out.Set(detail::ReadFsmResource(j, nullptr, ctx));
        return;
      }
      // Objects of the same file are resolved once the file is complete.
      auto holder = std::make_shared<GameObject*>(nullptr);
      detail::ReadReference(j, *holder, ctx);
      ctx.fixups.push_back([holder, &out] { out.Set(*holder); });
    } else {
      FsmVariable::Storage s;
      detail::ReadFsmLiteral(j, FsmTypeOf<T>::value, s, ctx);
      out.Set(std::get<typename FsmTypeOf<T>::Storage>(s));
    }
  }
};

template <class T>
struct FieldCodec<FsmVarRef<T>> {
  static void Read(const nlohmann::json& j, FsmVarRef<T>& out, LoadContext& ctx) {
    out = FsmVarRef<T>();
    if (j.is_null()) return;
    FsmVariable* var = nullptr;
    if (!detail::ReadFsmVarReference(j, FsmTypeOf<T>::value, var, ctx))
      ctx.Fail("expected a variable: {\"var\": \"<name>\"} or {\"global\": \"<name>\"}");
    out.Bind(var);
  }
};

template <class T>
struct FieldCodec<FsmResource<T>> {
  static void Read(const nlohmann::json& j, FsmResource<T>& out, LoadContext& ctx) {
    out = FsmResource<T>();
    if (j.is_null()) return;
    const FsmResourceKind* kind = FsmResourceKinds::Of<T>();
    if (!kind) ctx.Fail("this kind of resource is not registered for state machines");
    FsmVariable* var = nullptr;
    if (detail::ReadFsmVarReference(j, FsmVarType::Object, var, ctx)) {
      out.value().Bind(var);
      return;
    }
    out.value().Set(detail::ReadFsmResource(j, kind, ctx));
  }
};

template <>
struct FieldCodec<FsmAnyVar> {
  static void Read(const nlohmann::json& j, FsmAnyVar& out, LoadContext& ctx);
};

}  // namespace engine
