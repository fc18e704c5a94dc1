#pragma once
// Small helpers shared by the level actions, the HUD and the bag: the masks
// of the stage-button box, the layer dragged bag items go under, switching a
// state machine whether or not it has started, and the device's language.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class StateMachine;
}

class EXHelpUtils {
 public:
  // The stage-button box is hidden because a stage change is under way.
  static constexpr std::int32_t StageVisbleBox_Switch_Mask = 1;
  // The stage-button box is hidden by the level script.
  static constexpr std::int32_t StageVisbleBox_Camera_Mask = 2;

  // Set by the HUD while it exists; reads as null once the layer is gone.
  static engine::RectTransform* ItemDragLayer() { return s_ItemDragLayer.Get(); }
  static void SetItemDragLayer(engine::RectTransform* layer) { s_ItemDragLayer = layer; }

  // Switches an initialised machine to `stateName`; one that has not been
  // initialised yet starts there instead.
  static void ChangeFSMState(engine::StateMachine* fsmComponent, std::string_view stateName);

  // The device's language as one of "zh-cn", "zh-hk", "jp", "ko", "en": from
  // the language override when one is set, otherwise from the OS locale.
  static std::string SystemLanguage();
  // The code of a locale ("zh-TW", "zh_Hans_CN", "ja-JP", "Korean", ...) or of
  // a code itself ("jp"); anything else is "en".
  static std::string LanguageCodeOf(std::string_view locale);
  // The language chosen on the command line (--lang); empty follows the OS.
  static void SetLanguageOverride(std::string locale) { s_LanguageOverride = std::move(locale); }
  static const std::string& languageOverride() { return s_LanguageOverride; }

 private:
  static inline engine::WeakRef<engine::RectTransform> s_ItemDragLayer;
  static inline std::string s_LanguageOverride;
};
