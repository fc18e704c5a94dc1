#include "framework/ZREngineConfig.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

namespace Zarn {

namespace {
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
  if (j.contains(key)) j.at(key).get_to(out);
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
    int mode = j.at("m_ScreenAdaptationEnum").get<int>();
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
