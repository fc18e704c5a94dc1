#pragma once
// Game-wide settings, read from the resource record "EXConfig" (JSON with
// the members "m_Type", "m_OpenLevelNum", "m_EXStageTransitionInterval";
// absent members keep the defaults below).

#include <cstdint>
#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "data/EXLevelAddType.h"

class EXConfig {
 public:
  static constexpr std::string_view kResourcePath = "EXConfig";

  // The loaded record, or nullptr while the resource is missing or bad (a bad
  // one is reported by the resources, a missing one by one warning naming
  // the file). Loaded on the first read that finds it.
  static const EXConfig* SP();

  EXLevelAddType Type() const { return m_Type; }
  std::int32_t OpenLevelNum() const { return m_OpenLevelNum; }
  float EXStageTransitionInterval() const { return m_EXStageTransitionInterval; }
  void Init() {}

  friend void from_json(const nlohmann::json& j, EXConfig& r);

 private:
  static std::shared_ptr<const EXConfig> m_instance;

  EXLevelAddType m_Type = EXLevelAddType::NextLevel;
  std::int32_t m_OpenLevelNum = 3;
  // World units between the camera positions of two neighbouring stages.
  float m_EXStageTransitionInterval = 8.55f;
};
