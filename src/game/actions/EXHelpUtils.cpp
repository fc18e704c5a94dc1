#include "game/actions/EXHelpUtils.h"

#include <algorithm>
#include <cctype>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/fsm/state_machine.h"

namespace {

std::string Normalise(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// "zh" alone or followed by a subtag.
bool IsLanguage(std::string_view s, std::string_view lang) {
  return StartsWith(s, lang) && (s.size() == lang.size() || s[lang.size()] == '-');
}

}  // namespace

void EXHelpUtils::ChangeFSMState(engine::StateMachine* fsmComponent, std::string_view stateName) {
  if (!fsmComponent) return;
  if (fsmComponent->initialized())
    fsmComponent->SwitchState(stateName);
  else
    fsmComponent->SetStartState(stateName);
}

std::string EXHelpUtils::LanguageCodeOf(std::string_view locale) {
  const std::string s = Normalise(locale);
  if (s == "zh-cn" || s == "chinese" || s == "chinesesimplified") return "zh-cn";
  if (s == "zh-hk" || s == "chinesetraditional") return "zh-hk";
  if (s == "jp" || s == "japanese" || IsLanguage(s, "ja")) return "jp";
  if (s == "korean" || IsLanguage(s, "ko")) return "ko";
  if (IsLanguage(s, "zh")) {
    // Traditional script, or a region that writes it, unless the script is named as simplified.
    if (s.find("-hans") != std::string::npos) return "zh-cn";
    for (std::string_view traditional : {"-hant", "-tw", "-hk", "-mo"})
      if (s.find(traditional) != std::string::npos) return "zh-hk";
    return "zh-cn";
  }
  return "en";
}

std::string EXHelpUtils::SystemLanguage() {
  if (!s_LanguageOverride.empty()) return LanguageCodeOf(s_LanguageOverride);
  if (!engine::Engine::TryCurrent()) return "en";
  return LanguageCodeOf(engine::Application::systemLanguage());
}
