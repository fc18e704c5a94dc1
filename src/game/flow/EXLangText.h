#pragma once
// A fixed text of a scene or template in the five languages of the game:
// when created it puts the text of the device language into the UI Text on
// its own object, the English one when that language has none. A "{0}" in
// the text stands for a number given with SetNumber (or the `number` field),
// so one label serves every stage item ("Level {0}", "第 {0} 关").
//
//   {"type": "Text", "text": "Start"},
//   {"type": "EXLangText", "en": "Start", "zhcn": "开始游戏", "zhhk": "開始遊戲", "jp": "スタート", "ko": "시작"}

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"

class EXLangText : public engine::Component {
 public:
  void OnCreate() override;

  // The text for a language code of EXHelpUtils::SystemLanguage(), with the
  // number put in; en when that language's text is empty or unknown.
  std::string TextFor(std::string_view lang) const;
  // Shows the text of the current language in the Text on this object.
  void Refresh();
  // Puts `n` in place of every "{0}" and shows the text again.
  void SetNumber(std::int32_t n);

  std::string en;
  std::string zhcn;
  std::string zhhk;
  std::string jp;
  std::string ko;
  // Below zero there is no number and "{0}" stays as written.
  std::int32_t number = -1;
};

namespace engine {
class TypeRegistry;
}

// Registers EXLangText unless it is registered already: scenes and UI
// templates both use it.
void RegisterLangText(engine::TypeRegistry& r);
