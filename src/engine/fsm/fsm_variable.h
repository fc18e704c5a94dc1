#pragma once
// Typed variables of state machines, and the values that action fields hold.
//
// A variable has a name, a fixed type and a value that may be unset. A
// machine owns its variables; the engine's FsmGlobals owns the variables that
// every machine shares. Action fields are FsmValue<T>: in JSON either a
// literal ({"ref": id} for objects, null for "unset") or a variable reference
// {"var": "name"} / {"global": "name"}. References are bound to the variable
// when the machine is loaded, so reading a field never looks a name up.

#include <any>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

enum class FsmVarType { Bool, Int, Float, String, Vector2, Vector3, Object };

const char* FsmVarTypeName(FsmVarType type);
std::optional<FsmVarType> ParseFsmVarType(std::string_view name);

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
template <>
struct FsmTypeOf<GameObject*> {
  static constexpr FsmVarType value = FsmVarType::Object;
  using Storage = WeakRef<GameObject>;  // a destroyed object reads as null
};

class FsmVariable {
 public:
  using Storage = std::variant<bool, int, float, std::string, Vec2, Vec3, WeakRef<GameObject>>;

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
  // `resolve` turns an object reference's id into an object.
  void SetFromJson(const nlohmann::json& value, const std::function<GameObject*(const std::string&)>& resolve);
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
  void LoadJson(const nlohmann::json& j, const std::function<GameObject*(const std::string&)>& resolve);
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
// Literal checks that nlohmann's conversions would let through (1.5 as int).
void ReadFsmLiteral(const nlohmann::json& j, FsmVarType type, FsmVariable::Storage& out, LoadContext& ctx);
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
    if constexpr (std::is_same_v<T, GameObject*>) {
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

template <>
struct FieldCodec<FsmAnyVar> {
  static void Read(const nlohmann::json& j, FsmAnyVar& out, LoadContext& ctx);
};

}  // namespace engine
