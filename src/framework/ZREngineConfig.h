#pragma once
// The engine configuration record, loaded from the resource "ZREngineConfig".

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace Zarn {

enum class ScreenAdaptationEnum : std::int32_t { FixHeight = 0, FixWidth = 1 };

class ZREngineConfig {
 public:
  static constexpr const char* ZREngineConfigFileName = "ZREngineConfig";
  // Spelled so: the canvas reads it under this name.
  static constexpr const char* ZRUICanavsSortingLayer = "ZRUILayer";

  engine::Vec2 m_ReferenceResolution{640, 1136};
  ScreenAdaptationEnum m_ScreenAdaptationEnum = ScreenAdaptationEnum::FixHeight;
  bool m_EngineEventSystem = true;
  float m_CameraFar = 1000;
  std::string m_AssemblyName;
  std::string m_LaunchClassName;
  float CameraPosZ = -10;

  engine::Vec2 ReferenceResolution() const { return m_ReferenceResolution; }
  ScreenAdaptationEnum ScreenAdaptation() const { return m_ScreenAdaptationEnum; }
  bool EngineEventSystem() const { return m_EngineEventSystem; }
  float CameraFar() const { return m_CameraFar; }
  const std::string& AssemblyName() const { return m_AssemblyName; }
  const std::string& LaunchClassName() const { return m_LaunchClassName; }

  // For authoring tools; the running game never calls them.
  void SetAssemblyName(std::string name) { m_AssemblyName = std::move(name); }
  void SetLaunchClassName(std::string name) { m_LaunchClassName = std::move(name); }
};

// Missing keys keep their defaults; a key of the wrong type is an error.
void from_json(const nlohmann::json& j, ZREngineConfig& c);
void to_json(nlohmann::json& j, const ZREngineConfig& c);

}  // namespace Zarn
