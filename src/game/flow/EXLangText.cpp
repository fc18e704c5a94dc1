/*
 * Picks a label's text by language code, fills in the number and writes it to the Text on the same
 * object. Creation and SetNumber both go through Refresh, which asks for the system language each
 * time.
 */
#include "game/flow/EXLangText.h"

#include <typeindex>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "game/actions/EXHelpUtils.h"

void EXLangText::OnCreate() { Refresh(); }

std::string EXLangText::TextFor(std::string_view lang) const {
  // An unknown code keeps this default.
  const std::string* chosen = &en;
  if (lang == "zh-cn")
    chosen = &zhcn;
  else if (lang == "zh-hk")
    chosen = &zhhk;
  else if (lang == "jp")
    chosen = &jp;
  else if (lang == "ko")
    chosen = &ko;
  std::string text = chosen->empty() ? en : *chosen;
  if (number < 0) return text;
  static constexpr std::string_view kSlot = "{0}";
  const std::string value = std::to_string(number);
  // The search resumes behind the inserted digits: "{0}-{0}" with 12 becomes "12-{0}", then
  // "12-12".
  for (std::size_t at = text.find(kSlot); at != std::string::npos; at = text.find(kSlot, at + value.size()))
    text.replace(at, kSlot.size(), value);
  return text;
}

void EXLangText::Refresh() {
  auto* text = gameObject().GetComponent<engine::Text>();
  if (!text) {
    engine::Log::Errorf("EXLangText on '{}': the object has no Text to show the language's text in",
                        gameObject().name());
    return;
  }
  text->SetText(TextFor(EXHelpUtils::SystemLanguage()));
}

void EXLangText::SetNumber(std::int32_t n) {
  // Stored before Refresh, which reads it, and kept for later refreshes; a negative value brings
  // the bare "{0}" back.
  number = n;
  Refresh();
}

void RegisterLangText(engine::TypeRegistry& r) {
  // Makes a repeated call harmless when several callers register the type.
  if (r.Find(std::type_index(typeid(EXLangText)))) return;
  r.Register<EXLangText, engine::Component>("EXLangText")
      .Field("en", &EXLangText::en)
      .Field("zhcn", &EXLangText::zhcn)
      .Field("zhhk", &EXLangText::zhhk)
      .Field("jp", &EXLangText::jp)
      .Field("ko", &EXLangText::ko)
      .Field("number", &EXLangText::number)
      .Method("SetNumber", &EXLangText::SetNumber);
}
