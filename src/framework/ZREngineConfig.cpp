#include "framework/ZREngineConfig.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

namespace Zarn {

namespace {
// Checked reads: a number that does not fit its field (1e300 into a float)
// is an error naming the member, never a silent or undefined conversion.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
  if (j.contains(key)) json_field_detail::ReadValue(j.at(key), key, out);
}
void Read(const nlohmann::json& j, const char* key, engine::Vec2& out) {
  if (!j.contains(key)) return;
  const nlohmann::json& v = j.at(key);
  if (!v.is_array() || v.size() != 2) throw ZRJsonFieldError(std::string("member '") + key + "': expected [x, y]");
  json_field_detail::ReadValue(v[0], key, out.x);
  json_field_detail::ReadValue(v[1], key, out.y);
}
}  // namespace

void from_json(const nlohmann::json& j, ZREngineConfig& c) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "the engine configuration must be an object", &j);
  for (auto& [key, value] : j.items()) {
    (void)value;
    static const char* known[] = {"m_ReferenceResolution", "m_ScreenAdaptationEnum", "m_EngineEventSystem",
                                  "m_CameraFar",           "m_AssemblyName",         "m_LaunchClassName",
                                  "CameraPosZ"};
    if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) == std::end(known))
      throw nlohmann::json::other_error::create(501, "unknown key '" + key + "'", &j);
  }
  Read(j, "m_ReferenceResolution", c.m_ReferenceResolution);
  if (j.contains("m_ScreenAdaptationEnum")) {
    std::int32_t mode = 0;
    Read(j, "m_ScreenAdaptationEnum", mode);
    if (mode != 0 && mode != 1)
      throw nlohmann::json::other_error::create(501, "m_ScreenAdaptationEnum must be 0 (FixHeight) or 1 (FixWidth)", &j);
    c.m_ScreenAdaptationEnum = static_cast<ScreenAdaptationEnum>(mode);
  }
  Read(j, "m_EngineEventSystem", c.m_EngineEventSystem);
  Read(j, "m_CameraFar", c.m_CameraFar);
  Read(j, "m_AssemblyName", c.m_AssemblyName);
  Read(j, "m_LaunchClassName", c.m_LaunchClassName);
  Read(j, "CameraPosZ", c.CameraPosZ);
}

void to_json(nlohmann::json& j, const ZREngineConfig& c) {
  j = nlohmann::json{{"m_ReferenceResolution", c.m_ReferenceResolution},
                     {"m_ScreenAdaptationEnum", static_cast<int>(c.m_ScreenAdaptationEnum)},
                     {"m_EngineEventSystem", c.m_EngineEventSystem},
                     {"m_CameraFar", c.m_CameraFar},
                     {"m_AssemblyName", c.m_AssemblyName},
                     {"m_LaunchClassName", c.m_LaunchClassName},
                     {"CameraPosZ", c.CameraPosZ}};
}

}  // namespace Zarn
