// The level makers' asset check: one planted error per check, on a copy of
// the shipped tree, must come out as its own "file: pointer: problem" line.

#include <fnmatch.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/validate/AssetValidator.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

fs::path MakeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "zarn-validate-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string Line(const validate::Problem& p) { return p.file + ": " + p.pointer + ": " + p.problem; }

bool StartsLike(const std::string& line, const std::string& pattern) {
  return fnmatch((pattern + "*").c_str(), line.c_str(), 0) == 0;
}

// A copy of the shipped assets and replays in a scratch folder.
class ShippedCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = MakeTempDir();
    fs::copy(fs::path(ZARN_SOURCE_DIR) / "assets", m_Dir / "assets", fs::copy_options::recursive);
    fs::copy(fs::path(ZARN_SOURCE_DIR) / "replays", m_Dir / "replays", fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_Dir, ec);
  }

 public:

  validate::ValidateOptions Options() const { return {.assets = m_Dir / "assets", .replays = m_Dir / "replays"}; }

  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& p : validate::ValidateAssets(Options())) out.push_back(Line(p));
    return out;
  }

  // Sets (or, with a null value, removes) the value at a JSON pointer of a file.
  void Edit(const std::string& rel, const std::string& pointer, const Json& value) {
    fs::path p = rel.starts_with("replays/") ? m_Dir / rel : m_Dir / "assets" / rel;
    Json j = Json::parse(Read(p));
    Json::json_pointer ptr(pointer);
    if (value.is_null()) {
      Json& parent = j[ptr.parent_pointer()];
      if (parent.is_array()) parent.erase(static_cast<std::size_t>(std::stoul(ptr.back())));
      else parent.erase(ptr.back());
    } else {
      j[ptr] = value;
    }
    Write(p, j.dump(1));
  }

  void WriteAsset(const std::string& rel, const std::string& text) { Write(m_Dir / "assets" / rel, text); }

 protected:
  fs::path m_Dir;
};

struct PlantedError {
  const char* check;
  std::function<void(ShippedCopy&)> plant;
  const char* expected;  // a line of the report starts with this ('*': any text)
};

class PlantedErrors : public ShippedCopy, public ::testing::WithParamInterface<PlantedError> {
 public:
  void Plant() { GetParam().plant(*this); }
};

const char* const kL1 = "Scenes/Level1.scene.json";
const char* const kPuzzle = "/objects/1/components/1";

const PlantedError kPlanted[] = {
    {"json_syntax", [](ShippedCopy& t) { t.WriteAsset(kL1, "{\"objects\": [}"); },
     "Scenes/Level1.scene.json: : not valid JSON"},
    {"component_type",
     [](ShippedCopy& t) { t.Edit(kL1, "/objects/0/components/0/type", "Camra"); },
     "Scenes/Level1.scene.json: /objects/0/components/0/type: unknown component type 'Camra'"},
    {"template_component_type",
     [](ShippedCopy& t) { t.Edit("GameUI.tpl.json", "/root/components/0/type", "GameUII"); },
     "GameUI.tpl.json: /root/components/0/type: unknown component type 'GameUII'"},
    {"component_field",
     [](ShippedCopy& t) { t.Edit(kL1, "/objects/0/components/0/orthoSize", 5); },
     "Scenes/Level1.scene.json: /objects/0/components/0/orthoSize: component 'Camera' has no field 'orthoSize'"},
    {"field_value_type",
     [](ShippedCopy& t) {
       t.Edit(kL1, "/objects/0/components/0/orthographicSize", "big");
     },
     "Scenes/Level1.scene.json: /objects/0/components/0/orthographicSize: expected a number"},
    {"duplicate_id", [](ShippedCopy& t) { t.Edit(kL1, "/objects/1/children/2/id", "lamp"); },
     "Scenes/Level1.scene.json: /objects/1/children/2/id: duplicate id 'lamp'"},
    {"ref_target",
     [](ShippedCopy& t) {
       t.Edit(kL1, std::string(kPuzzle) + "/states/1/actions/0/target/ref", "nobody");
     },
     "Scenes/Level1.scene.json: /objects/1/components/1/states/1/actions/0/target/ref: no object with id 'nobody'"},
    {"resource_missing",
     [](ShippedCopy& t) {
       t.Edit(kL1, "/objects/1/children/0/components/0/sprite", "Sprites/Levels/L1/Nope");
     },
     "Scenes/Level1.scene.json: /objects/1/children/0/components/0/sprite: resource 'Sprites/Levels/L1/Nope' does not "
     "exist"},
    {"resource_outside_root",
     [](ShippedCopy& t) {
       t.Edit(kL1, "/objects/1/children/0/components/0/sprite", "Sprites/../../secret");
     },
     "Scenes/Level1.scene.json: /objects/1/children/0/components/0/sprite: resource 'Sprites/../../secret': "},
    {"picture_does_not_decode",
     [](ShippedCopy& t) { t.WriteAsset("Sprites/Levels/L1/Room.svg", "not a picture"); },
     "Sprites/Levels/L1/Room.svg: : does not decode"},
    {"sound_does_not_decode",
     [](ShippedCopy& t) { t.WriteAsset("Sounds/click.wav", "RIFF...."); },
     "Sounds/click.wav: : does not decode"},
    {"atlas_entry",
     [](ShippedCopy& t) {
       t.Edit("SpriteAtlas/ItemAtlas.atlas.json", "/sprites/Key", "Sprites/Items/Nope");
     },
     "SpriteAtlas/ItemAtlas.atlas.json: /sprites/Key: picture 'Sprites/Items/Nope' does not exist"},
    {"action_type",
     [](ShippedCopy& t) {
       t.Edit(kL1, std::string(kPuzzle) + "/states/1/actions/0/type", "SetSprit");
     },
     "Scenes/Level1.scene.json: /objects/1/components/1/states/1/actions/0/type: unknown action type 'SetSprit'"},
    {"action_parameter",
     [](ShippedCopy& t) {
       t.Edit(kL1, std::string(kPuzzle) + "/states/1/actions/0/spritee", "x");
     },
     "Scenes/Level1.scene.json: /objects/1/components/1/states/1/actions/0/spritee: action 'SetSprite' has no parameter "
     "'spritee'"},
    {"transition_state",
     [](ShippedCopy& t) {
       t.Edit(kL1, std::string(kPuzzle) + "/states/0/transitions/LIGHT_ON", "Lightup");
     },
     "Scenes/Level1.scene.json: /objects/1/components/1/states/0/transitions/LIGHT_ON: transition on 'LIGHT_ON' to "
     "unknown state 'Lightup'"},
    {"transition_event",
     [](ShippedCopy& t) {
       t.Edit(kL1, std::string(kPuzzle) + "/states/0/transitions",
                                           Json{{"LIGHT_ONN", "LightUp"}});
     },
     "Scenes/Level1.scene.json: /objects/1/components/1/states/0/transitions/LIGHT_ONN: event 'LIGHT_ONN' is raised "
     "nowhere"},
    {"start_state",
     [](ShippedCopy& t) { t.Edit(kL1, std::string(kPuzzle) + "/startState", "Darkk"); },
     "Scenes/Level1.scene.json: /objects/1/components/1/startState: unknown start state"},
    {"action_variable",
     [](ShippedCopy& t) {
       t.Edit(kL1, std::string(kPuzzle) + "/states/1/actions/4/time", Json{{"var", "delay"}});
     },
     "Scenes/Level1.scene.json: /objects/1/components/1/states/1/actions/4/time/var: no variable 'delay'"},
    {"level_scene_exists",
     [](ShippedCopy& t) { t.Edit("Configs/LevelCfg.json", "/0/Path", "Level99"); },
     "Configs/LevelCfg.json: /0/Path: level scene 'Level99' does not exist"},
    {"level_main_camera",
     [](ShippedCopy& t) { t.Edit(kL1, "/objects/0/tag", "Untagged"); },
     "Scenes/Level1.scene.json: /objects: the level has no object tagged \"MainCamera\""},
    {"level_scene_root", [](ShippedCopy& t) { t.Edit(kL1, "/objects/1/components/0", nullptr); },
     "Scenes/Level1.scene.json: /objects: the level has no root object with a LevelScene"},
    {"answer_rows",
     [](ShippedCopy& t) { t.Edit("Configs/LevelCfg.json", "/0/AnswerID", 99); },
     "Configs/LevelCfg.json: /0/AnswerID: no row for AnswerID 99 in Configs/TipCfg.json"},
    {"answer_language",
     [](ShippedCopy& t) { t.Edit("Configs/AnswerCfg.json", "/0/LangTxt/ko", nullptr); },
     "Configs/AnswerCfg.json: /0/LangTxt/ko: no text in 'ko'"},
    {"tip_language",
     [](ShippedCopy& t) { t.Edit("Configs/TipCfg.json", "/0/LangTxt/zh-hk", ""); },
     "Configs/TipCfg.json: /0/LangTxt/zh-hk: no text in 'zh-hk'"},
    {"bag_item_use_target",
     [](ShippedCopy& t) { t.Edit("Configs/BagItemCfg.json", "/0/UseTarget/0", "Doorr"); },
     "Configs/BagItemCfg.json: /0/UseTarget/0: no object named 'Doorr' in a level that uses item 1001"},
    {"use_target_only_in_a_level_without_the_item",
     [](ShippedCopy& t) { t.Edit("Configs/BagItemCfg.json", "/0/UseTarget/0", "LightSwitch"); },
     "Configs/BagItemCfg.json: /0/UseTarget/0: no object named 'LightSwitch' in a level that uses item 1001"},
    {"scene_item_use_target",
     [](ShippedCopy& t) { t.Edit("Configs/GnBagItemCfg.json", "/3/UseTarget/0", "Piggy"); },
     "Configs/GnBagItemCfg.json: /3/UseTarget/0: no object named 'Piggy' in a level that uses item 2063"},
    {"recipe_ingredient",
     [](ShippedCopy& t) { t.Edit("Configs/BagItemCombineCfg.json", "/0/Items/1", 9999); },
     "Configs/BagItemCombineCfg.json: /0/Items/1: ingredient 9999 is not in Configs/BagItemCfg.json"},
    {"recipe_product",
     [](ShippedCopy& t) { t.Edit("Configs/BagItemCombineCfg.json", "/0/ItemID", 9998); },
     "Configs/BagItemCombineCfg.json: /0/ItemID: product 9998 is not in Configs/BagItemCfg.json"},
    {"achievement_picture",
     [](ShippedCopy& t) { t.Edit("Configs/AchievementCfg.json", "/0/Path", "Sprites/Nope"); },
     "Configs/AchievementCfg.json: /0/Path: picture 'Sprites/Nope' does not exist"},
    {"next_level",
     [](ShippedCopy& t) { t.Edit("Configs/LevelCfg.json", "/0/NextID", "77"); },
     "Configs/LevelCfg.json: /0/NextID: no level with ID '77'"},
    {"stage_select_items",
     [](ShippedCopy& t) {
       t.Edit("Configs/LevelCfg.json", "/-",
              Json{{"ID", "planted"}, {"Path", "Level1"}, {"Order", 999}, {"AnswerID", 1}, {"NextID", ""}});
     },
     "Scenes/StageScene.scene.json: /objects/*/children: the pages hold * level items for * levels"},
    {"replay_object",
     [](ShippedCopy& t) { t.Edit("replays/Level1.json", "/steps/9/tap", "LightSwich"); },
     "replays/Level1.json: /steps/9/tap: no object named 'LightSwich'"},
    {"replay_state",
     [](ShippedCopy& t) {
       t.Edit("replays/Level1.json", "/steps/10/expect/state/is", "Litt");
     },
     "replays/Level1.json: /steps/10/expect/state/is: no state machine has a state 'Litt'"},
};

// Each planted error adds its own line to what the shipped copy reports.
TEST_P(PlantedErrors, IsReportedWithFileAndPointer) {
  std::vector<std::string> before = Lines();
  Plant();
  std::vector<std::string> after = Lines();
  std::vector<std::string> added;
  for (const auto& line : after)
    if (std::find(before.begin(), before.end(), line) == before.end()) added.push_back(line);
  bool found = std::any_of(added.begin(), added.end(),
                           [](const std::string& line) { return StartsLike(line, GetParam().expected); });
  std::string report;
  for (const auto& line : added) report += "  " + line + "\n";
  EXPECT_TRUE(found) << "expected a line starting with\n  " << GetParam().expected << "\nnew lines:\n" << report;
}

INSTANTIATE_TEST_SUITE_P(EachCheck, PlantedErrors, ::testing::ValuesIn(kPlanted),
                         [](const auto& planted) { return std::string(planted.param.check); });

TEST_F(ShippedCopy, StageSelectPageCountFollowsTheScreen) {
  // A seventh page the screen never turns to.
  Edit("Scenes/StageScene.scene.json", "/objects/3/children/3/children/-", Json{{"name", "Page7"}});
  std::vector<std::string> lines = Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return StartsLike(l, "Scenes/StageScene.scene.json: /objects/*/children: the stage select has 7 pages, the screen turns 6");
  }));
}

// An item's target may be an object of a template the level instantiates.
TEST_F(ShippedCopy, UseTargetInATemplateOfTheLevelIsBorne) {
  Edit("Configs/BagItemCfg.json", "/0/UseTarget/0", "DragMagnifier");
  std::vector<std::string> before = Lines();
  EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](const std::string& l) {
    return l.starts_with("Configs/BagItemCfg.json: /0/UseTarget/0: no object named 'DragMagnifier'");
  }));
  // Level 5 (which uses item 1001) names the template.
  Edit("Scenes/Level5.scene.json", "/objects/1/components/1/variables/spare",
       Json{{"type", "string"}, {"value", "Prefabs/Level6/DragMagnifier"}});
  std::vector<std::string> after = Lines();
  EXPECT_FALSE(std::any_of(after.begin(), after.end(), [](const std::string& l) {
    return l.starts_with("Configs/BagItemCfg.json: /0/UseTarget/0:");
  })) << "the template's objects count as the level's";
}

TEST_F(ShippedCopy, EveryProblemOfAFileIsListedNotOnlyTheFirst) {
  Edit(kL1, "/objects/0/components/0/type", "Camra");
  Edit(kL1, std::string(kPuzzle) + "/startState", "Darkk");
  Edit(kL1, "/objects/1/children/0/components/0/sprite", "Sprites/Levels/L1/Nope");
  std::vector<std::string> lines = Lines();
  long inLevel1 = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with(kL1); });
  EXPECT_GE(inLevel1, 3);
}

// The report's form and the exit status.
TEST(ValidateReport, PrintsEachProblemThenTheCountAndFailsOnAny) {
  fs::path dir = MakeTempDir();
  for (const char* table : {"LevelCfg", "TipCfg", "AnswerCfg", "AchievementCfg"}) Write(dir / "Configs" / (std::string(table) + ".json"), "[]");
  std::ostringstream clean;
  EXPECT_EQ(validate::RunValidate({.assets = dir}, clean), 0);
  EXPECT_EQ(clean.str(), "0 problems\n");

  Write(dir / "Scenes/Broken.scene.json", "{");
  Write(dir / "Configs/LevelCfg.json", R"([{"ID": "1", "Path": "Missing", "AnswerID": 1, "NextID": ""}])");
  std::ostringstream dirty;
  EXPECT_EQ(validate::RunValidate({.assets = dir}, dirty), 1);
  std::vector<std::string> lines;
  std::istringstream in(dirty.str());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), std::to_string(lines.size() - 1) + " problems");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    EXPECT_NE(lines[i].find(": "), std::string::npos) << lines[i];
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), "Configs/LevelCfg.json: /0/Path: level scene 'Missing' does not exist") != lines.end())
      << dirty.str();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
