// Fixed texts in the device language: EXLangText picks the language's text,
// falls back to English, puts a number in "{0}", and the shipped screens and
// templates carry complete translations and show them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "data/EXUserDataManager.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "flow_fixture.h"
#include "game/actions/EXHelpUtils.h"
#include "game/flow/EXLangText.h"
#include "game/screens/ScreenRegistration.h"
#include "support/test_host.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIMananger.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Every test picks its language; none leaks into the next.
struct LanguageGuard {
  // The override is global state, not part of a host. The guard therefore has to be created before
  // the objects are loaded or the scene is opened, and it must stay in scope while their texts are
  // checked.
  explicit LanguageGuard(std::string lang) { EXHelpUtils::SetLanguageOverride(std::move(lang)); }
  ~LanguageGuard() { EXHelpUtils::SetLanguageOverride(""); }
};

// A failed lookup returns a readable marker instead of null, so the comparison in the test fails
// with the path in its message rather than crashing on a missing object or Text.
std::string Label(const std::string& path) {
  GameObject* go = ScriptedInput::FindObject(path);
  if (!go) return "<no " + path + ">";
  auto* text = go->GetComponent<Text>();
  return text ? text->text() : "<no Text on " + path + ">";
}

class LangTextTest : public ::testing::Test {
 protected:
  // The type must be in the registry before Load runs, because the JSON names the component only
  // by its type string.
  LangTextTest() { RegisterLangText(TypeRegistry::Global()); }

  // One Text labelled `name` with an EXLangText of the given fields.
  Text* Load(const std::string& name, const std::string& langFields) {
    // langFields is pasted in as raw JSON members after the type, so it must hold at least one
    // member and no trailing comma. The Text starts as "file", which no test expects, so a label
    // that never applied its language shows up as a failure.
    auto objects = host.LoadObjects(R"({"objects": [{"name": ")" + name +
                                    R"(", "rect": {}, "components": [{"type": "Text", "text": "file"},
                                        {"type": "EXLangText", )" +
                                    langFields + "}]}]}");
    // The Text is taken from the returned list rather than looked up by name, since one test loads
    // "Label" ten times into the same host. Null means that nothing was loaded, and callers assert
    // on it.
    return objects.empty() ? nullptr : objects.front()->GetComponent<Text>();
  }

  testing_support::TestHost host;
};

TEST_F(LangTextTest, ShowsTheTextOfTheDeviceLanguageAndEnglishWhereItHasNone) {
  const std::string all = R"("en": "Start", "zhcn": "开始", "zhhk": "開始", "jp": "スタート", "ko": "시작")";
  // Covers both ways a translation can be lacking: "ko" is present but empty, "zhhk" is absent.
  // Both must end at "Start".
  const std::string onlySome = R"("en": "Start", "jp": "スタート", "ko": "")";
  struct Case {
    const char* lang;
    const std::string& fields;
    const char* expected;
  };
  // Language codes also come in longer forms: "zh_Hant_TW" has to pick the zhhk text, while
  // "fr-FR" matches no field and gets English. Case keeps only a reference to its fields, so they
  // must be named strings that outlive the loop.
  for (const Case& c :
       {Case{"zh-cn", all, "开始"}, Case{"zh-hk", all, "開始"}, Case{"jp", all, "スタート"}, Case{"ko", all, "시작"},
        Case{"en", all, "Start"}, Case{"zh_Hant_TW", all, "開始"}, Case{"fr-FR", all, "Start"},
        Case{"jp", onlySome, "スタート"}, Case{"ko", onlySome, "Start"}, Case{"zh-hk", onlySome, "Start"}}) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.fields);
    LanguageGuard lang(c.lang);
    Text* text = Load("Label", c.fields);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), c.expected);
  }
  // Falling back to English is normal behaviour and must not be logged as an error.
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
}

TEST_F(LangTextTest, PutsTheNumberInEverySlotOnceOneIsGiven) {
  LanguageGuard lang("zh-cn");
  Text* fromFile = Load("Page", R"("en": "Page {0}", "zhcn": "第 {0} 页", "number": 4)");
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->text(), "第 4 页");

  // Only English is given while the language is zh-cn, so the slots must also work in the fallback
  // text. Two slots check that the replacement does not stop at the first.
  Text* fromCode = Load("Item", R"("en": "Level {0} of {0}")");
  ASSERT_NE(fromCode, nullptr);
  EXPECT_EQ(fromCode->text(), "Level {0} of {0}");  // no number yet
  auto* label = fromCode->gameObject().GetComponent<EXLangText>();
  label->SetNumber(12);
  EXPECT_EQ(fromCode->text(), "Level 12 of 12");
  // Had the first call overwritten the pattern, "Level 12 of 12" would have no slot left and the 3
  // could never appear.
  label->SetNumber(3);  // the slots, not the last number, are replaced
  EXPECT_EQ(fromCode->text(), "Level 3 of 3");
}

TEST_F(LangTextTest, AnObjectWithoutTextIsReportedByName) {
  LanguageGuard lang("jp");
  // The missing Text must not stop the load: the object is still created, and the problem only
  // reaches the log.
  auto objects = host.LoadObjects(
      R"({"objects": [{"name": "Bare", "rect": {}, "components": [{"type": "EXLangText", "en": "Hi", "jp": "やあ"}]}]})");
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "EXLangText on 'Bare'"));
}

// ---- the shipped files -------------------------------------------------------

const char* const kTranslatedFiles[] = {
    "Scenes/Welcome.scene.json", "Scenes/StartAnim.scene.json", "Scenes/StageScene.scene.json",
    "GameUI.tpl.json",           "GameWinPanel.tpl.json",       "GameLosePanel.tpl.json",
    "TipPanel.tpl.json",         "AnswerPanel.tpl.json",        "SetUpPanel.tpl.json",
    "GuidePanel.tpl.json"};

// Reads from the source tree, not from a test host's assets. A file that cannot be opened gives an
// empty string, which the JSON parser rejects with an exception, so a wrong name in the list fails
// the test.
std::string ReadAsset(const std::string& path) {
  std::ifstream in(fs::path(ZARN_SOURCE_DIR) / "assets" / path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Calls fn(objectPath, object) for every object of a scene or template.
template <class Fn>
void EachObject(const nlohmann::json& o, const std::string& parent, Fn&& fn) {
  // Paths start with a slash because roots are passed an empty parent, as in
  // "/GuidePanel/Box/OkBtn/Label"; an object without a name appears as "?".
  const std::string path = parent + "/" + o.value("name", "?");
  fn(path, o);
  for (const auto& child : o.value("children", nlohmann::json::array())) EachObject(child, path, fn);
}

// A written text left without translations shows in one language only, and
// a translation missing from a label shows English in the middle of another
// language.
TEST(ShippedLangTexts, EveryWrittenTextHasAllFiveLanguagesAndTheFileShowsTheEnglishOne) {
  for (const char* file : kTranslatedFiles) {
    SCOPED_TRACE(file);
    const nlohmann::json doc = nlohmann::json::parse(ReadAsset(file));
    // Scenes hold a list under "objects", templates a single "root". Wrapping the root in a
    // one-element array lets the same walk serve both.
    const nlohmann::json roots = doc.contains("objects") ? doc["objects"] : nlohmann::json::array({doc["root"]});
    int labels = 0;
    for (const auto& root : roots)
      EachObject(root, "", [&](const std::string& path, const nlohmann::json& o) {
        const nlohmann::json* text = nullptr;
        const nlohmann::json* lang = nullptr;
        if (o.contains("components"))
          for (const auto& c : o["components"]) {
            if (c["type"] == "Text") text = &c;
            if (c["type"] == "EXLangText") lang = &c;
          }
        const std::string written = text ? text->value("text", "") : "";
        // Numbers and texts the screens fill in themselves need no translation.
        if (!lang) {
          // An object without a Text counts as empty and passes. "12" passes as digits only, while
          // "Level 2" fails at its first letter.
          EXPECT_TRUE(written.empty() || written.find_first_not_of("0123456789") == std::string::npos)
              << path << " shows \"" << written << "\" in every language";
          return;
        }
        ++labels;
        // A fatal assertion inside the lambda leaves only this call, so the remaining objects of
        // the file are still checked.
        ASSERT_NE(text, nullptr) << path;
        for (const char* field : {"en", "zhcn", "zhhk", "jp", "ko"})
          EXPECT_FALSE(lang->value(field, "").empty()) << path << " has no " << field << " text";
        std::string en = lang->value("en", "");
        // The file may already show a number where the pattern has its slot, so only the part
        // before it is compared: for "Page {0}" that is "Page ", and "Page 4" passes.
        if (auto slot = en.find("{0}"); slot != std::string::npos) {
          EXPECT_EQ(written.substr(0, slot), en.substr(0, slot)) << path;
        } else {
          EXPECT_EQ(written, en) << path;
        }
      });
    // Guards against a walk that finds nothing, which would otherwise pass without checking a
    // single label.
    EXPECT_GT(labels, 0);
  }
}

class ShippedScreens : public flow_testing::FlowTest {
 protected:
  void SetUp() override {
    RegisterScreenTypes(TypeRegistry::Global());
    Boot();
    EXUserDataManager::SP()->SetIsFrist(false);
  }
  // The launch registers the screens' controllers with the process-wide UI
  // manager; the next boot registers them again.
  void TearDown() override {
    // A screen controller added to the launch needs its id here too, or it stays registered after
    // the test.
    for (int id : {EXUIConfig::GameUI, EXUIConfig::GameWinPanel, EXUIConfig::GameLosePanel, EXUIConfig::AnswerPanel,
                   EXUIConfig::SetUpPanel, EXUIConfig::TipPanel, EXUIConfig::GuidePanel})
      Zarn::ZRUIMananger::SP()->RemoveUICtrl(id);
  }
};

TEST_F(ShippedScreens, WelcomeAndStageSelectShowTheChosenLanguage) {
  struct Case {
    const char* lang;
    const char* start;
    const char* title;
    const char* secondLevel;
  };
  for (Case c : {Case{"jp", "スタート", "ステージ選択", "ステージ 2"}, Case{"en", "Start", "Select level", "Level 2"},
                 Case{"zh-hk", "開始遊戲", "選擇關卡", "第 2 關"}}) {
    SCOPED_TRACE(c.lang);
    LanguageGuard lang(c.lang);
    Open("Welcome");
    EXPECT_EQ(Label("StartBtn/Label"), c.start);
    Open("StageScene");
    EXPECT_EQ(Label("Canvas/Title"), c.title);
    // The items are numbered by the stage screen from the level table.
    EXPECT_EQ(Label("Level2/Name"), c.secondLevel);
  }
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
}

TEST_F(ShippedScreens, ATemplateShowsTheChosenLanguage) {
  LanguageGuard lang("ko");
  // The template is instantiated straight from its file text, without opening a scene or going
  // through the UI manager, so the label has to pick its language by itself.
  GameObject* panel = host.Instantiate(ReadAsset("GuidePanel.tpl.json"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Label("GuidePanel/Box/OkBtn/Label"), "알겠어요");
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
}

}  // namespace
