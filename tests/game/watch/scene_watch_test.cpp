// Hot reload on the shipped game with a small level of the test's own: an
// edit of the level's scene or of a template it uses reloads it and shows the
// edit, the player's record stays as it was (in memory and on disk); a
// malformed edit is reported once, naming the file, and leaves the level as
// it was until a good edit; files the level does not use are left alone.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/EXUserDataManager.h"
#include "data/LevelVoCfgMgr.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/AdsDebug.h"
#include "game/ads/EXADSManager.h"
#include "game/ads/EXPluginSDKUtil.h"
#include "game/flow/LevelManager.h"
#include "game/flow_fixture.h"
#include "game/watch/SceneWatcher.h"

using namespace engine;
using flow_testing::FlowTest;

namespace {

constexpr const char* kDoorSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#c83"/></svg>)";

// The level: a door at (x, y) with its picture, and the level's root.
std::string LevelObjects(float x, float y, const std::string& doorComponents = "") {
  std::ostringstream s;
  s << R"({"name": "Level", "components": [{"type": "LevelScene"}]},
      {"name": "Door", "transform": {"position": [)"
    << x << ", " << y << R"(]}, "components": [
        {"type": "SpriteRenderer", "sprite": "Sprites/Watch/Door"},
        {"type": "BoxCollider2D", "size": [1, 1]})"
    << doorComponents << "]}";
  return s.str();
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::int64_t MtimeNs(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

class SceneWatchTest : public FlowTest {
 protected:
  void SetUp() override {
    EXPluginSDKUtil::m_StartAds = false;
    EXADSManager::Init(std::make_unique<AdsDebug>());
    Boot();
    // A player past the opening and the guide, who has won the first level:
    // the second is open.
    EXUserDataManager::SP()->SetIsFrist(false);
    EXUserDataManager::SP()->SetIsGuide(true);
    EXUserDataManager::SP()->ChangeLevelDataType("1");
    Frames(1);
    host.WriteAsset("Sprites/Watch/Door.svg", kDoorSvg);
    WriteScene("Level1", LevelObjects(1, 2));
    m_GameUI = ReadAll(host.assetRoot() / "GameUI.tpl.json");
    watcher = std::make_unique<watch::SceneWatcher>(host.engine(), watch::WatchSettings{std::chrono::milliseconds(0)});
    ASSERT_TRUE(LevelManager::SP()->CreateLevel("1"));
    Frames(3);
    ASSERT_EQ(ActiveScene(), "Level1");
    ASSERT_NE(Door(), nullptr);
    host.log().Clear();
  }
  void TearDown() override {
    watcher.reset();
    EXADSManager::Init(nullptr);
  }

  // Writes a file below the resource root as an editor does: unlike the host's
  // WriteAsset, the game's resource cache is left as it is.
  void Edit(const std::string& rel, const std::string& content) {
    std::filesystem::path file = host.assetRoot() / rel;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  void EditLevel(const std::string& objects) {
    Edit("Scenes/Level1.scene.json", std::string(R"({"objects": [)") + flow_testing::kCamera + "," + objects + "]}");
  }

  static GameObject* Door() { return GameObject::Find("Door"); }
  static Vec3 DoorAt() { return Door() ? Door()->transform().localPosition() : Vec3{-99, -99, -99}; }
  // The HUD's menu button as drawn: its anchored position.
  static Vec2 MenuButtonAt() {
    GameObject* button = engine::ScriptedInput::FindObject("GameUI/MenuBtn");
    auto* rect = button ? dynamic_cast<RectTransform*>(&button->transform()) : nullptr;
    return rect ? rect->anchoredPosition() : Vec2{-999, -999};
  }
  // The shipped HUD with the menu button's anchored position replaced.
  std::string GameUIWithMenuButtonAt(const std::string& position) const {
    std::string text = m_GameUI;
    const std::string anchor = "\"MenuBtn\"";
    std::size_t at = text.find(anchor);
    at = text.find("\"anchoredPosition\"", at);
    std::size_t open = text.find('[', at), close = text.find(']', open);
    return text.replace(open, close - open + 1, position);
  }
  std::size_t Errors(const std::string& fragment) {
    std::size_t n = 0;
    for (const auto& line : host.log().Lines())
      if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos) ++n;
    return n;
  }

  std::unique_ptr<watch::SceneWatcher> watcher;
  std::string m_GameUI;
};

TEST_F(SceneWatchTest, MovingAnObjectInTheSceneReloadsItAndKeepsTheRecord) {
  const auto save = host.dataDir() / "UserData.zarn";
  ASSERT_TRUE(std::filesystem::exists(save));
  const std::string savedBytes = ReadAll(save);
  const std::int64_t savedAt = MtimeNs(save);
  ASSERT_EQ(DoorAt(), (Vec3{1, 2, 0}));
  WeakRef<GameObject> oldDoor = Door();

  EditLevel(LevelObjects(-1.5f, 3));
  Frames(4);

  EXPECT_EQ(watcher->reloadCount(), 1);
  EXPECT_EQ(ActiveScene(), "Level1");
  EXPECT_FALSE(oldDoor) << "the old scene's door is still there";
  EXPECT_EQ(DoorAt(), (Vec3{-1.5f, 3, 0}));
  ASSERT_NE(Door()->GetComponent<SpriteRenderer>(), nullptr);
  EXPECT_NE(Door()->GetComponent<SpriteRenderer>()->sprite(), nullptr);
  EXPECT_NE(engine::ScriptedInput::FindObject("GameUI"), nullptr) << "the HUD did not come back with the level";
  EXPECT_TRUE(host.log().Contains(LogLevel::Info, "Reloading scene 'Level1': Scenes/Level1.scene.json changed"));
  // The record: the level won before the edit stays won, the next stays open.
  ASSERT_TRUE(EXUserDataManager::SP()->GetLevelData("1"));
  EXPECT_EQ(EXUserDataManager::SP()->GetLevelData("1")->Type, 2);
  ASSERT_TRUE(EXUserDataManager::SP()->GetLevelData("2"));
  EXPECT_EQ(EXUserDataManager::SP()->GetLevelData("2")->Type, 1);
  // Nothing was written because of the reload.
  Frames(3);
  EXPECT_EQ(ReadAll(save), savedBytes);
  EXPECT_EQ(MtimeNs(save), savedAt);
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
}

TEST_F(SceneWatchTest, EditingATemplateTheLevelUsesReloadsIt) {
  ASSERT_EQ(MenuButtonAt(), (Vec2{76, -76}));
  const auto watched = watcher->WatchedFiles();
  EXPECT_NE(std::find(watched.begin(), watched.end(), "GameUI.tpl.json"), watched.end())
      << "the HUD's template, loaded by the game for the level, is not watched";

  Edit("GameUI.tpl.json", GameUIWithMenuButtonAt("[120, -90]"));
  Frames(4);

  EXPECT_EQ(watcher->reloadCount(), 1);
  EXPECT_EQ(MenuButtonAt(), (Vec2{120, -90}));
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
}

TEST_F(SceneWatchTest, AMalformedEditIsReportedOnceAndTheLevelStaysUntilAGoodEdit) {
  struct Case {
    const char* what;
    const char* file;     // below the resource root
    std::string content;  // the bad edit
    const char* report;   // the start of the report's line
    const char* problem;  // a part of it
    std::string picture = "";  // also saved as the door's picture in the same edit, when given
  };
  const Case cases[] = {
      {"bad JSON", "Scenes/Level1.scene.json", R"({"objects": [{"name": "Door",)", "Scenes/Level1.scene.json: ",
       "not valid JSON"},
      {"unknown component", "Scenes/Level1.scene.json",
       std::string(R"({"objects": [)") + flow_testing::kCamera + "," +
           LevelObjects(0, 0, R"(, {"type": "NoSuchComponent"})") + "]}",
       "Scenes/Level1.scene.json: ", "unknown component type 'NoSuchComponent'"},
      {"missing picture", "Scenes/Level1.scene.json",
       std::string(R"({"objects": [)") + flow_testing::kCamera + "," +
           LevelObjects(0, 0, R"(, {"type": "SpriteRenderer", "sprite": "Sprites/Watch/Gone"})") + "]}",
       "Scenes/Level1.scene.json: ", "resource 'Sprites/Watch/Gone' does not exist"},
      {"picture that does not decode", "Sprites/Watch/Door.svg", "<svg", "Sprites/Watch/Door.svg: ", ""},
      {"template with an unknown component", "GameUI.tpl.json",
       R"({"root": {"name": "GameUI", "components": [{"type": "NoSuchPanel"}]}})", "GameUI.tpl.json: ",
       "unknown component type 'NoSuchPanel'"},
      // The good picture is read for the check and then put back: the level
      // keeps the pictures it was built with until the whole edit checks.
      {"good picture with a bad scene", "Scenes/Level1.scene.json",
       std::string(R"({"objects": [)") + flow_testing::kCamera + "," +
           LevelObjects(0, 0, R"(, {"type": "NoSuchComponent"})") + "]}",
       "Scenes/Level1.scene.json: ", "unknown component type 'NoSuchComponent'",
       std::string(kDoorSvg).replace(std::string(kDoorSvg).find("#c83"), 4, "#38c")},
  };
  float x = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.log().Clear();
    const int reloads = watcher->reloadCount();
    WeakRef<GameObject> door = Door();
    const Vec3 doorAt = DoorAt();
    const Vec2 buttonAt = MenuButtonAt();

    Edit(c.file, c.content);
    if (!c.picture.empty()) Edit("Sprites/Watch/Door.svg", c.picture);
    Frames(10);

    // Reported once, naming the file; the level is the one from before.
    std::size_t reports = 0;
    for (const auto& line : host.log().Lines())
      if (line.level == LogLevel::Error && line.text.starts_with(c.report) &&
          line.text.find(c.problem) != std::string::npos)
        ++reports;
    EXPECT_EQ(reports, 1u) << "expected one line '" << c.report << "..." << c.problem << "'";
    EXPECT_EQ(watcher->reloadCount(), reloads);
    EXPECT_TRUE(door) << "the level was torn down";
    EXPECT_EQ(DoorAt(), doorAt);
    EXPECT_EQ(MenuButtonAt(), buttonAt);
    EXPECT_EQ(ActiveScene(), "Level1");
    // What the level loads from now on is still the last good version.
    ASSERT_NE(door.Get(), nullptr);
    EXPECT_EQ(host.engine().resources().Load<Sprite>("Sprites/Watch/Door"),
              door.Get()->GetComponent<SpriteRenderer>()->sprite());

    // A good edit of the same file reloads the level, and shows the edit.
    x += 1;
    Edit("Sprites/Watch/Door.svg", kDoorSvg);
    Edit("GameUI.tpl.json", m_GameUI);
    EditLevel(LevelObjects(x, 2));
    Frames(4);
    EXPECT_EQ(watcher->reloadCount(), reloads + 1);
    EXPECT_FALSE(door);
    EXPECT_EQ(DoorAt(), (Vec3{x, 2, 0}));
    EXPECT_EQ(MenuButtonAt(), (Vec2{76, -76}));
  }
}

// An editor that writes a file in two goes must not get the first half
// reported: a change counts once the file has stood still for one look.
TEST_F(SceneWatchTest, AFileCaughtHalfWrittenIsNotReported) {
  const std::string good = std::string(R"({"objects": [)") + flow_testing::kCamera + "," + LevelObjects(4, 4) + "]}";
  Edit("Scenes/Level1.scene.json", good.substr(0, good.size() / 2));
  Frames(1);
  Edit("Scenes/Level1.scene.json", good);
  Frames(5);
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
  EXPECT_EQ(watcher->reloadCount(), 1);
  EXPECT_EQ(DoorAt(), (Vec3{4, 4, 0}));
}

// A change that settles while the game is leaving the level must not bring
// the level back over the scene the game asked for.
TEST_F(SceneWatchTest, AReloadNeverOverridesASceneChangeTheGameAskedFor) {
  EditLevel(LevelObjects(3, 3));
  Frames(1);  // seen, not yet settled
  host.engine().LoadScene("StageScene");
  watcher->Poll();  // settles now, with the stage select on its way
  Frames(3);
  EXPECT_EQ(ActiveScene(), "StageScene");
  EXPECT_EQ(watcher->reloadCount(), 0);
}

TEST_F(SceneWatchTest, AMissingPictureAddedLaterMendsTheScene) {
  EditLevel(std::string(LevelObjects(1, 2)) +
                           R"(, {"name": "Lamp", "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Watch/Lamp"}]})");
  Frames(4);
  EXPECT_EQ(Errors("resource 'Sprites/Watch/Lamp' does not exist"), 1u);
  EXPECT_EQ(watcher->reloadCount(), 0);

  Edit("Sprites/Watch/Lamp.svg", kDoorSvg);
  Frames(4);
  EXPECT_EQ(watcher->reloadCount(), 1);
  EXPECT_NE(GameObject::Find("Lamp"), nullptr);
}

TEST_F(SceneWatchTest, EditsOfFilesTheLevelDoesNotUseDoNothing) {
  Edit("Sprites/Watch/Unused.svg", kDoorSvg);
  Frames(2);
  WeakRef<GameObject> door = Door();
  const auto watched = watcher->WatchedFiles();
  for (const char* file : {"Scenes/Level1.scene.json", "Sprites/Watch/Door.svg"})
    EXPECT_NE(std::find(watched.begin(), watched.end(), file), watched.end()) << file << " is not watched";
  for (const char* file : {"Scenes/Level2.scene.json", "Sprites/Watch/Unused.svg", "TipPanel.tpl.json"})
    EXPECT_EQ(std::find(watched.begin(), watched.end(), file), watched.end()) << file << " is watched";

  Edit("Scenes/Level2.scene.json", R"({"objects": []})");
  Edit("Sprites/Watch/Unused.svg", "<svg");
  Edit("TipPanel.tpl.json", "{");
  Frames(10);

  EXPECT_EQ(watcher->reloadCount(), 0);
  EXPECT_TRUE(door);
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
}

// The check builds the new scene dormant inside the running game before the
// old one goes: every shipped level must pass it and come back whole.
TEST_F(SceneWatchTest, EveryShippedLevelReloadsCleanly) {
  for (const LevelVo& level : LevelVoCfgMgr::SP()->LevelVoLists) {
    SCOPED_TRACE(level.Path);
    ASSERT_TRUE(LevelManager::SP()->CreateLevel(level.ID));
    Frames(3);
    ASSERT_EQ(ActiveScene(), level.Path);
    const int reloads = watcher->reloadCount();
    const std::size_t roots = host.engine().activeScene().rootCount();
    host.log().Clear();

    // Saved again as it was: an edit that changes nothing.
    const std::string rel = "Scenes/" + level.Path + ".scene.json";
    Edit(rel, ReadAll(host.assetRoot() / rel));
    Frames(4);

    EXPECT_EQ(watcher->reloadCount(), reloads + 1);
    EXPECT_EQ(ActiveScene(), level.Path);
    EXPECT_EQ(host.engine().activeScene().rootCount(), roots);
    EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
  }
}

}  // namespace
