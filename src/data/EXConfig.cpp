#include "data/EXConfig.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

std::shared_ptr<const EXConfig> EXConfig::m_instance;

const EXConfig* EXConfig::SP() {
  if (!m_instance) {
    if (engine::Engine* eng = engine::Engine::TryCurrent()) {
      m_instance = eng->resources().LoadRecord<EXConfig>(kResourcePath);
      // A bad record is reported by the resources; a missing one only here,
      // once, since every read looks for it again.
      static bool warnedMissing = false;
      if (!m_instance && !warnedMissing && eng->resources().lastError().starts_with("no resource")) {
        warnedMissing = true;
        engine::Log::Warningf("The game record '{}.json' is missing from the resources; its defaults apply",
                              kResourcePath);
      }
    }
  }
  return m_instance.get();
}

void from_json(const nlohmann::json& j, EXConfig& r) {
  if (!j.is_object()) throw Zarn::ZRJsonFieldError(std::string("EXConfig is not a JSON object but ") + j.type_name());
  // The level-adding type may be written as its number or its name.
  if (auto it = j.find("m_Type"); it != j.end() && !it->is_null()) {
    if (it->is_string()) {
      const std::string name = it->get<std::string>();
      if (name == "NextLevel") {
        r.m_Type = EXLevelAddType::NextLevel;
      } else if (name == "FixedNum") {
        r.m_Type = EXLevelAddType::FixedNum;
      } else {
        throw Zarn::ZRJsonFieldError("member 'm_Type': unknown level-adding type \"" + name +
                                     "\" (NextLevel or FixedNum)");
      }
    } else {
      std::int32_t value = 0;
      Zarn::ReadJsonField(j, "m_Type", value);
      if (value != 0 && value != 1) {
        throw Zarn::ZRJsonFieldError("member 'm_Type': " + std::to_string(value) +
                                     " is not a level-adding type (0 NextLevel, 1 FixedNum)");
      }
      r.m_Type = static_cast<EXLevelAddType>(value);
    }
  }
  Zarn::ReadJsonField(j, "m_OpenLevelNum", r.m_OpenLevelNum);
  Zarn::ReadJsonField(j, "m_EXStageTransitionInterval", r.m_EXStageTransitionInterval);
}
