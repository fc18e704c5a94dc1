#include "engine/fsm/fsm_variable.h"

#include <fmt/format.h>

#include <cmath>
#include <deque>
#include <limits>
#include <mutex>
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
      return FsmObjectValue();
  }
  return false;
}

// Registered kinds never move, so values keep pointers to them.
std::mutex g_KindsMutex;
std::deque<FsmResourceKind>& Kinds() {
  static std::deque<FsmResourceKind> kinds;
  return kinds;
}

// A value as written, shortened for messages.
std::string Shown(const nlohmann::json& j) {
  // Containers are not dumped whole: their depth and size are the file's.
  if (j.is_array()) return j.empty() ? "[]" : "an array";
  if (j.is_object()) return j.empty() ? "{}" : "an object";
  std::string text = j.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

thread_local detail::FsmBuildScope* g_Scope = nullptr;
}  // namespace

// ---- resource kinds ------------------------------------------------------------------------

void FsmResourceKinds::Add(FsmResourceKind kind) {
  std::lock_guard lock(g_KindsMutex);
  for (const FsmResourceKind& k : Kinds()) {
    if (k.name == kind.name && k.type == kind.type) return;
    if (k.name == kind.name) throw std::invalid_argument("resource kind '" + kind.name + "' is taken by another type");
    if (k.type == kind.type)
      throw std::invalid_argument("resource kind '" + kind.name + "': its type is registered as '" + k.name + "'");
  }
  Kinds().push_back(std::move(kind));
}

const FsmResourceKind* FsmResourceKinds::Find(std::string_view name) {
  std::lock_guard lock(g_KindsMutex);
  for (const FsmResourceKind& k : Kinds())
    if (k.name == name) return &k;
  return nullptr;
}

const FsmResourceKind* FsmResourceKinds::Find(std::type_index type) {
  std::lock_guard lock(g_KindsMutex);
  for (const FsmResourceKind& k : Kinds())
    if (k.type == type) return &k;
  return nullptr;
}

std::string FsmResourceKinds::Names() {
  std::lock_guard lock(g_KindsMutex);
  std::string names;
  for (const FsmResourceKind& k : Kinds()) names += (names.empty() ? "" : ", ") + k.name;
  return names;
}

// ---- object values ---------------------------------------------------------------------------

FsmObjectValue::FsmObjectValue(std::shared_ptr<void> resource, const FsmResourceKind& kind, std::string path)
    : m_Resource(std::move(resource)), m_Kind(&kind), m_Path(std::move(path)) {
  if (!m_Resource) m_Kind = nullptr;  // no resource is nothing, not an empty resource
}

void FsmObjectValue::ThrowUnregistered(const char* type) {
  throw std::invalid_argument(std::string("no resource kind is registered for ") + type);
}

std::any FsmObjectValue::Boxed() const {
  if (m_Kind) return m_Kind->box(m_Resource);
  if (GameObject* go = m_Object.Get()) return go;
  return {};
}

std::string FsmObjectValue::ToString() const {
  if (m_Kind) return m_Kind->name + " '" + m_Path + "'";
  if (GameObject* go = m_Object.Get()) return "'" + go->name() + "'";
  return "(destroyed)";
}

// ---- variables -------------------------------------------------------------------------------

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
      return Get<FsmObjectValue>().Boxed();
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
        if (Object* o = detail::BoxToObject(value)) {
          if (auto* go = dynamic_cast<GameObject*>(o)) return Set<GameObject*>(go), true;
          if (auto* c = dynamic_cast<Component*>(o)) return Set<GameObject*>(&c->gameObject()), true;
          return false;
        }
        // A resource of a registered kind, boxed as std::shared_ptr<T>.
        std::lock_guard lock(g_KindsMutex);
        for (const FsmResourceKind& k : Kinds())
          if (auto r = k.unbox(value)) return Set(FsmObjectValue(std::move(r), k, {})), true;
        return false;
      }
    }
  } catch (const BoxError&) {
  }
  return false;
}

void FsmVariable::SetFromJson(const nlohmann::json& value, const FsmObjectSource& source) {
  if (value.is_null()) {
    Clear();
    return;
  }
  LoadContext ctx;
  ctx.resources = source.resources;
  try {
    if (m_Type == FsmVarType::Object) {
      if (detail::IsFsmResourceJson(value)) {
        Set(detail::ReadFsmResource(value, nullptr, ctx));
        return;
      }
      if (!value.is_object() || value.size() != 1 || !value.contains("ref") || !value["ref"].is_string())
        ctx.Fail("an object value is null, {\"ref\": \"<id>\"} or {\"resource\": \"<path>\", \"kind\": \"<kind>\"}");
      if (!source.resolveId) ctx.Fail("object values cannot refer to scene objects here; leave them unset");
      Set<GameObject*>(source.resolveId(value["ref"].get<std::string>()));
      return;
    }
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
    case FsmVarType::Object:
      return Get<FsmObjectValue>().ToString();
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

void FsmVariables::LoadJson(const nlohmann::json& j, const FsmObjectSource& source) {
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
        var.SetFromJson(def["value"], source);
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
    if (!ok) ctx.Fail(std::string("expected a ") + FsmVarTypeName(type) + " value, got " + Shown(j));
  };
  // A number that a float holds (a double beyond its range has no float).
  auto number = [&](const nlohmann::json& n) {
    if (!n.is_number()) ctx.Fail(std::string("expected a ") + FsmVarTypeName(type) + " value, got " + Shown(j));
    const double d = n.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      ctx.Fail("number " + Shown(n) + " is beyond the range of a float");
    return static_cast<float>(d);
  };
  auto vector = [&](std::size_t size) {
    const char* names[] = {"x", "y", "z"};
    float v[3] = {0, 0, 0};
    if (j.is_array()) {
      // Missing coordinates are 0, as in every other vector of a file.
      if (j.size() > size)
        ctx.Fail(std::string("expected a ") + FsmVarTypeName(type) + " value, got an array of " +
                 std::to_string(j.size()));
      for (std::size_t i = 0; i < j.size(); ++i) v[i] = number(j[i]);
    } else {
      expect(j.is_object());
      for (auto& [k, e] : j.items()) {
        std::size_t i = 0;
        while (i < size && k != names[i]) ++i;
        if (i == size) ctx.Fail("unknown " + std::string(FsmVarTypeName(type)) + " member '" + k + "'");
        v[i] = number(e);
      }
    }
    return Vec3{v[0], v[1], v[2]};
  };
  switch (type) {
    case FsmVarType::Bool:
      expect(j.is_boolean());
      out = j.get<bool>();
      return;
    case FsmVarType::Int: {
      expect(j.is_number_integer());
      constexpr auto lo = std::numeric_limits<int>::min();
      constexpr auto hi = std::numeric_limits<int>::max();
      const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                                               : j.get<std::int64_t>() >= lo && j.get<std::int64_t>() <= hi;
      if (!fits) ctx.Fail("number " + Shown(j) + " is beyond the range of an int");
      out = j.get<int>();
      return;
    }
    case FsmVarType::Float:
      out = number(j);
      return;
    case FsmVarType::String:
      expect(j.is_string());
      out = j.get<std::string>();
      return;
    case FsmVarType::Vector2:
      out = vector(2).xy();
      return;
    case FsmVarType::Vector3:
      out = vector(3);
      return;
    case FsmVarType::Object:
      ctx.Fail("an object value is {\"ref\": \"<id>\"} or {\"resource\": \"<path>\", \"kind\": \"<kind>\"}");
  }
}

bool FsmJsonDeeperThan(const nlohmann::json& j, int limit) {
  struct Item {
    const nlohmann::json* node;
    int depth;
  };
  std::vector<Item> stack;
  if (j.is_structured()) stack.push_back({&j, 1});
  while (!stack.empty()) {
    const Item item = stack.back();
    stack.pop_back();
    if (item.depth > limit) return true;
    for (const nlohmann::json& child : *item.node)
      if (child.is_structured()) stack.push_back({&child, item.depth + 1});
  }
  return false;
}

bool IsFsmResourceJson(const nlohmann::json& j) { return j.is_object() && j.contains("resource"); }

FsmObjectValue ReadFsmResource(const nlohmann::json& j, const FsmResourceKind* expected, LoadContext& ctx) {
  const std::string form = "a resource is {\"resource\": \"<path>\", \"kind\": \"<kind>\"}";
  std::string path;
  const FsmResourceKind* kind = expected;
  if (j.is_string() && expected) {
    path = j.get<std::string>();
  } else {
    if (!IsFsmResourceJson(j)) ctx.Fail(expected ? form + " or its path" : form);
    for (auto& [k, v] : j.items()) {
      (void)v;
      if (k != "resource" && k != "kind") ctx.Fail("unknown resource key '" + k + "'");
    }
    if (!j["resource"].is_string()) ctx.Fail("the \"resource\" of " + form + " must be a path");
    path = j["resource"].get<std::string>();
    if (j.contains("kind")) {
      if (!j["kind"].is_string()) ctx.Fail("a resource \"kind\" is one of " + FsmResourceKinds::Names());
      const std::string name = j["kind"].get<std::string>();
      kind = FsmResourceKinds::Find(name);
      if (!kind) ctx.Fail("unknown resource kind '" + name + "' (known: " + FsmResourceKinds::Names() + ")");
      if (expected && kind != expected)
        ctx.Fail("expected a resource of kind '" + expected->name + "', not '" + kind->name + "'");
    } else if (!kind) {
      ctx.Fail("the resource '" + path + "' needs its \"kind\", one of " + FsmResourceKinds::Names());
    }
  }
  if (path.empty()) ctx.Fail("a resource path must not be empty");
  if (!ctx.resources) ctx.Fail("no resources to load '" + path + "' from");
  std::shared_ptr<void> loaded = kind->load(*ctx.resources, path);
  if (!loaded) ctx.Fail(kind->name + " resource '" + path + "': " + ctx.resources->lastError());
  return FsmObjectValue(std::move(loaded), *kind, std::move(path));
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
