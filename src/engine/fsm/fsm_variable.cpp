#include "engine/fsm/fsm_variable.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/box.h"

namespace engine {

namespace {
constexpr std::pair<FsmVarType, const char*> kTypeNames[] = {
    {FsmVarType::Bool, "bool"},     {FsmVarType::Int, "int"},         {FsmVarType::Float, "float"},
    {FsmVarType::String, "string"}, {FsmVarType::Vector2, "vector2"}, {FsmVarType::Vector3, "vector3"},
    {FsmVarType::Object, "object"},
};

FsmVariable::Storage DefaultStorage(FsmVarType type) {
  switch (type) {
    case FsmVarType::Bool:
      return false;
    case FsmVarType::Int:
      return 0;
    case FsmVarType::Float:
      return 0.0f;
    case FsmVarType::String:
      return std::string();
    case FsmVarType::Vector2:
      return Vec2{};
    case FsmVarType::Vector3:
      return Vec3{};
    case FsmVarType::Object:
      return WeakRef<GameObject>();
  }
  return false;
}

thread_local detail::FsmBuildScope* g_Scope = nullptr;
}  // namespace

const char* FsmVarTypeName(FsmVarType type) {
  for (auto& [t, n] : kTypeNames)
    if (t == type) return n;
  return "?";
}

std::optional<FsmVarType> ParseFsmVarType(std::string_view name) {
  for (auto& [t, n] : kTypeNames)
    if (name == n) return t;
  return std::nullopt;
}

FsmVariable::FsmVariable(std::string name, FsmVarType type)
    : m_Name(std::move(name)), m_Type(type), m_Value(DefaultStorage(type)) {}

void FsmVariable::Clear() {
  m_Set = false;
  m_Value = DefaultStorage(m_Type);
}

std::any FsmVariable::Boxed() const {
  if (!m_Set) return {};
  switch (m_Type) {
    case FsmVarType::Bool:
      return Get<bool>();
    case FsmVarType::Int:
      return Get<int>();
    case FsmVarType::Float:
      return Get<float>();
    case FsmVarType::String:
      return Get<std::string>();
    case FsmVarType::Vector2:
      return Get<Vec2>();
    case FsmVarType::Vector3:
      return Get<Vec3>();
    case FsmVarType::Object:
      return Get<GameObject*>();
  }
  return {};
}

bool FsmVariable::SetBoxed(const std::any& value) {
  if (!value.has_value()) {
    Clear();
    return true;
  }
  try {
    switch (m_Type) {
      case FsmVarType::Bool:
        Set(Unbox<bool>(value));
        return true;
      case FsmVarType::Int:
        Set(Unbox<int>(value));
        return true;
      case FsmVarType::Float:
        Set(Unbox<float>(value));
        return true;
      case FsmVarType::String:
        Set(Unbox<std::string>(value));
        return true;
      case FsmVarType::Vector2:
        if (auto* v3 = std::any_cast<Vec3>(&value)) return Set(v3->xy()), true;
        Set(Unbox<Vec2>(value));
        return true;
      case FsmVarType::Vector3:
        if (auto* v2 = std::any_cast<Vec2>(&value)) return Set(Vec3(*v2)), true;
        Set(Unbox<Vec3>(value));
        return true;
      case FsmVarType::Object: {
        Object* o = detail::BoxToObject(value);
        if (auto* go = dynamic_cast<GameObject*>(o)) return Set<GameObject*>(go), true;
        if (auto* c = dynamic_cast<Component*>(o)) return Set<GameObject*>(&c->gameObject()), true;
        return false;
      }
    }
  } catch (const BoxError&) {
  }
  return false;
}

void FsmVariable::SetFromJson(const nlohmann::json& value,
                              const std::function<GameObject*(const std::string&)>& resolve) {
  if (value.is_null()) {
    Clear();
    return;
  }
  if (m_Type == FsmVarType::Object) {
    if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string())
      throw std::runtime_error("an object value must be null or {\"ref\": \"<id>\"}");
    if (!resolve) throw std::runtime_error("object values cannot refer to scene objects here; leave them unset");
    Set<GameObject*>(resolve(value["ref"].get<std::string>()));
    return;
  }
  LoadContext ctx;
  try {
    detail::ReadFsmLiteral(value, m_Type, m_Value, ctx);
  } catch (const LoadError& e) {
    // The context is empty, so the message is ": <problem>".
    std::string msg = e.what();
    throw std::runtime_error(msg.starts_with(": ") ? msg.substr(2) : msg);
  }
  m_Set = true;
}

std::string FsmVariable::ToString() const {
  if (!m_Set) return "(none)";
  switch (m_Type) {
    case FsmVarType::Bool:
      return Get<bool>() ? "true" : "false";
    case FsmVarType::Int:
      return std::to_string(Get<int>());
    case FsmVarType::Float:
      return fmt::format("{}", Get<float>());
    case FsmVarType::String:
      return "\"" + Get<std::string>() + "\"";
    case FsmVarType::Vector2: {
      Vec2 v = Get<Vec2>();
      return fmt::format("({}, {})", v.x, v.y);
    }
    case FsmVarType::Vector3: {
      Vec3 v = Get<Vec3>();
      return fmt::format("({}, {}, {})", v.x, v.y, v.z);
    }
    case FsmVarType::Object: {
      GameObject* go = Get<GameObject*>();
      return go ? "'" + go->name() + "'" : "(destroyed)";
    }
  }
  return "?";
}

FsmVariable* FsmVariables::Find(std::string_view name) {
  auto it = m_Vars.find(name);
  return it == m_Vars.end() ? nullptr : &it->second;
}

const FsmVariable* FsmVariables::Find(std::string_view name) const {
  auto it = m_Vars.find(name);
  return it == m_Vars.end() ? nullptr : &it->second;
}

FsmVariable* FsmVariables::Find(std::string_view name, FsmVarType type) {
  FsmVariable* v = Find(name);
  return v && v->type() == type ? v : nullptr;
}

FsmVariable& FsmVariables::Add(std::string name, FsmVarType type) {
  if (FsmVariable* v = Find(name)) {
    if (v->type() != type)
      throw std::invalid_argument("variable '" + name + "' is already a " + FsmVarTypeName(v->type()));
    return *v;
  }
  std::string key = name;
  return m_Vars.emplace(std::move(key), FsmVariable(std::move(name), type)).first->second;
}

void FsmVariables::LoadJson(const nlohmann::json& j, const std::function<GameObject*(const std::string&)>& resolve) {
  if (!j.is_object()) throw std::runtime_error("\"variables\" must be an object of name: {\"type\", \"value\"}");
  for (auto& [name, def] : j.items()) {
    auto fail = [&](const std::string& problem) { throw std::runtime_error("variable '" + name + "': " + problem); };
    if (!def.is_object() || !def.contains("type") || !def["type"].is_string())
      fail("must be {\"type\": <bool|int|float|string|vector2|vector3|object>, \"value\": ...}");
    for (auto& [k, v] : def.items()) {
      (void)v;
      if (k != "type" && k != "value") fail("unknown key '" + k + "'");
    }
    auto type = ParseFsmVarType(def["type"].get<std::string>());
    if (!type) fail("unknown type '" + def["type"].get<std::string>() + "'");
    if (Find(name)) fail("declared twice");
    FsmVariable& var = Add(name, *type);
    if (def.contains("value")) {
      try {
        var.SetFromJson(def["value"], resolve);
      } catch (const LoadError& e) {
        fail(e.what());
      } catch (const std::runtime_error& e) {
        fail(e.what());
      }
    }
  }
}

namespace detail {

FsmBuildScope* CurrentFsmBuildScope() { return g_Scope; }
void SetCurrentFsmBuildScope(FsmBuildScope* scope) { g_Scope = scope; }

bool ReadFsmVarReference(const nlohmann::json& j, std::optional<FsmVarType> type, FsmVariable*& out, LoadContext& ctx) {
  if (!j.is_object()) return false;
  bool local = j.contains("var");
  bool global = j.contains("global");
  if (!local && !global) return false;
  if (j.size() != 1) ctx.Fail("a variable reference is {\"var\": \"<name>\"} or {\"global\": \"<name>\"} alone");
  const nlohmann::json& nameJson = local ? j["var"] : j["global"];
  if (!nameJson.is_string()) ctx.Fail("a variable name must be a string");
  std::string name = nameJson.get<std::string>();
  FsmBuildScope* scope = CurrentFsmBuildScope();
  FsmVariables* vars = scope ? (local ? scope->locals : scope->globals) : nullptr;
  if (!scope) ctx.Fail("variable references are only allowed inside a state machine");
  FsmVariable* v = vars ? vars->Find(name) : nullptr;
  if (!v) ctx.Fail(std::string("unknown ") + (local ? "variable '" : "global variable '") + name + "'");
  if (type && v->type() != *type)
    ctx.Fail(std::string(local ? "variable '" : "global variable '") + name + "' is a " + FsmVarTypeName(v->type()) +
             ", expected " + FsmVarTypeName(*type));
  out = v;
  return true;
}

void ReadFsmLiteral(const nlohmann::json& j, FsmVarType type, FsmVariable::Storage& out, LoadContext& ctx) {
  auto expect = [&](bool ok) {
    if (!ok) ctx.Fail(std::string("expected a ") + FsmVarTypeName(type) + " value, got " + j.dump());
  };
  try {
    switch (type) {
      case FsmVarType::Bool:
        expect(j.is_boolean());
        out = j.get<bool>();
        return;
      case FsmVarType::Int:
        expect(j.is_number_integer());
        out = j.get<int>();
        return;
      case FsmVarType::Float:
        expect(j.is_number());
        out = j.get<float>();
        return;
      case FsmVarType::String:
        expect(j.is_string());
        out = j.get<std::string>();
        return;
      case FsmVarType::Vector2:
        expect(j.is_array() || j.is_object());
        out = j.get<Vec2>();
        return;
      case FsmVarType::Vector3: {
        expect(j.is_array() || j.is_object());
        Vec3 v = j.get<Vec3>();
        out = v;
        return;
      }
      case FsmVarType::Object:
        ctx.Fail("an object value must be {\"ref\": \"<id>\"}");
    }
  } catch (const nlohmann::json::exception& e) {
    ctx.Fail(std::string("bad ") + FsmVarTypeName(type) + " value: " + e.what());
  }
}

}  // namespace detail

void FieldCodec<FsmAnyVar>::Read(const nlohmann::json& j, FsmAnyVar& out, LoadContext& ctx) {
  out.Bind(nullptr);
  if (j.is_null()) return;
  FsmVariable* v = nullptr;
  if (!detail::ReadFsmVarReference(j, std::nullopt, v, ctx))
    ctx.Fail("expected a variable: {\"var\": \"<name>\"} or {\"global\": \"<name>\"}");
  out.Bind(v);
}

}  // namespace engine
