#include "engine/core/box.h"

#include "engine/core/json_text.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"

namespace engine {

std::string BoxTypeName(const std::any& a) {
  if (!a.has_value()) return "nothing";
  if (a.type() == typeid(int)) return "int";
  if (a.type() == typeid(float)) return "float";
  if (a.type() == typeid(double)) return "double";
  if (a.type() == typeid(bool)) return "bool";
  if (a.type() == typeid(std::string)) return "string";
  return a.type().name();
}

namespace detail {

bool BoxToDouble(const std::any& a, double& out) {
  if (auto* v = std::any_cast<int>(&a)) return out = *v, true;
  if (auto* v = std::any_cast<float>(&a)) return out = *v, true;
  if (auto* v = std::any_cast<double>(&a)) return out = *v, true;
  if (auto* v = std::any_cast<bool>(&a)) return out = *v ? 1 : 0, true;
  if (auto* v = std::any_cast<std::int64_t>(&a)) return out = static_cast<double>(*v), true;
  if (auto* v = std::any_cast<unsigned>(&a)) return out = *v, true;
  return false;
}

Object* BoxToObject(const std::any& a) {
  if (auto* v = std::any_cast<Object*>(&a)) return *v;
  if (auto* v = std::any_cast<GameObject*>(&a)) return *v;
  if (auto* v = std::any_cast<Component*>(&a)) return *v;
  if (auto* v = std::any_cast<Transform*>(&a)) return *v;
  return nullptr;
}

Transform* BoxToTransform(const std::any& a) {
  if (auto* v = std::any_cast<GameObject*>(&a); v && *v) return &(*v)->transform();
  return nullptr;
}

// Numbers that do not fit the boxed type throw nlohmann's out_of_range.
static std::any BoxJsonValue(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return j.get<bool>();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return static_cast<int>(JsonToInt(j));
    case nlohmann::json::value_t::number_float: return JsonToFloat(j);
    case nlohmann::json::value_t::string: return j.get<std::string>();
    case nlohmann::json::value_t::null: return {};
    default: throw BoxError("cannot box a JSON " + std::string(j.type_name()));
  }
}

}  // namespace detail

std::any BoxFromJson(const nlohmann::json& j) {
  try {
    return detail::BoxJsonValue(j);
  } catch (const nlohmann::json::exception& e) {
    throw BoxError(std::string("cannot box ") + j.dump() + ": " + e.what());
  }
}

}  // namespace engine
