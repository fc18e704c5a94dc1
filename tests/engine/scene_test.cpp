// Scenes and templates from JSON, scene loading, and the refusal of bad files.

#include <gtest/gtest.h>

#include "recorder.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::Journal;
using testing_support::Recorder;
using testing_support::TestHost;

namespace {

using Lines = std::vector<std::string>;

constexpr const char* kLevel = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "id": "cam", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Recorder", "m_Label": "cam"}]},
  {"name": "Box", "transform": {"position": [1, 2], "rotation": 45, "scale": 2},
   "components": [{"type": "Recorder", "m_Label": "box", "m_Other": {"ref": "cam"}, "m_OtherRecorder": {"ref": "cam"}}],
   "children": [{"name": "Lid", "active": false, "components": [{"type": "Recorder", "m_Label": "lid"}]}]}
]})";

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::Register();
    Journal().clear();
    host.WriteAsset("Scenes/Level.scene.json", kLevel);
    host.WriteAsset("Scenes/Empty.scene.json", R"({"objects": []})");
  }
  TestHost host;
};

TEST_F(SceneTest, LoadCompletesNextFrameWithHooksInFileOrder) {
  std::vector<std::pair<std::string, std::string>> changes;
  auto onChange = Delegate<void(SceneHandle, SceneHandle)>::FromCallable([&](SceneHandle prev, SceneHandle next) {
    changes.emplace_back(prev.name, next.name);
    Journal().push_back("scene-changed");
  });
  SceneManager::activeSceneChanged().Add(onChange);
  SceneManager::LoadScene("Level");
  EXPECT_TRUE(Journal().empty());
  host.Step();
  // Creation and enabling per component in file order, the inactive child
  // created but not enabled, then the notification, then the starts.
  EXPECT_EQ(Journal(), (Lines{"cam:create", "cam:enable", "box:create", "box:enable", "lid:create", "scene-changed",
                              "cam:start", "box:start", "cam:update", "box:update", "cam:late", "box:late"}));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].second, "Level");
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Level");

  GameObject* box = GameObject::Find("Box");
  ASSERT_NE(box, nullptr);
  auto* r = box->GetComponent<Recorder>();
  EXPECT_EQ(r->m_Other, GameObject::FindWithTag("MainCamera"));
  EXPECT_EQ(r->m_OtherRecorder.Get(), r->m_Other->GetComponent<Recorder>());
  EXPECT_NEAR(box->transform().localRotation(), 45, 1e-5);
  EXPECT_EQ(box->transform().localScale(), (Vec3{2, 2, 1}));
  EXPECT_EQ(SceneManager::GetActiveScene().Get()->rootCount(), 2);
}

TEST_F(SceneTest, SingleModeReplacesTheSceneButKeepsPersistentObjects) {
  SceneManager::LoadScene("Level");
  host.Step();
  GameObject* kept = GameObject::Create("kept");
  kept->AddComponent<Recorder>().m_Label = "kept";
  DontDestroyOnLoad(kept);
  WeakRef<GameObject> box(GameObject::Find("Box"));
  Journal().clear();
  SceneManager::LoadScene("Empty");
  host.Step();
  EXPECT_FALSE(box);
  EXPECT_EQ(GameObject::Find("kept"), kept);
  // The old scene is disabled and destroyed before anything else this frame.
  Lines j = Journal();
  ASSERT_GE(j.size(), 4u);
  EXPECT_EQ(j[0], "cam:disable");
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Empty");
}

TEST_F(SceneTest, TemplateInstantiatesUnderAParentEachTime) {
  host.WriteAsset("Panels/Card.tpl.json",
                  R"({"root": {"name": "Card", "components": [{"type": "Recorder", "m_Label": "card"}],
                      "children": [{"name": "Face"}]}})");
  GameObject* parent = GameObject::Create("parent");
  GameObject* a = host.engine().Instantiate("Panels/Card", &parent->transform());
  GameObject* b = host.engine().Instantiate("Panels/Card", &parent->transform());
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(parent->transform().childCount(), 2);
  EXPECT_NE(a->transform().Find("Face"), nullptr);
}

struct BadCase {
  const char* name;
  const char* json;
  const char* problem;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadSceneTest : public SceneTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneTest, IsRefusedWithFileAndProblemAndTheOldSceneStays) {
  SceneManager::LoadScene("Level");
  host.Step();
  host.WriteAsset("Scenes/Bad.scene.json", GetParam().json);
  size_t before = host.engine().objectCount();
  SceneManager::LoadScene("Bad");
  host.Step();
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Scenes/Bad.scene.json")) << GetParam().name;
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, GetParam().problem)) << GetParam().name;
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Level");
  EXPECT_EQ(host.engine().objectCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadCase{"malformed", R"({"objects": [ {"name": "x", )", "malformed JSON"},
        BadCase{"unknown type", R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})",
                "unknown component type 'Nope'"},
        BadCase{"unknown field", R"({"objects": [{"name": "x", "components": [{"type": "Recorder", "m_Lable": "a"}]}]})",
                "unknown field 'm_Lable' of Recorder"},
        BadCase{"wrong field type", R"({"objects": [{"name": "x", "components": [{"type": "Recorder", "m_Order": "a"}]}]})",
                "field 'm_Order'"},
        BadCase{"dangling reference",
                R"({"objects": [{"name": "x", "components": [{"type": "Recorder", "m_Other": {"ref": "ghost"}}]}]})",
                "unknown id 'ghost'"},
        BadCase{"duplicate id", R"({"objects": [{"name": "a", "id": "k"}, {"name": "b", "id": "k"}]})",
                "duplicate id 'k'"},
        BadCase{"unknown object key", R"({"objects": [{"name": "a", "colour": 1}]})", "unknown key 'colour'"},
        BadCase{"not a scene", R"([1, 2])", "\"objects\" array"}),
    [](const auto& param) {
      std::string n = param.param.name;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST_F(SceneTest, MissingSceneIsReportedByName) {
  SceneManager::LoadScene("Nowhere");
  host.Step();
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Cannot load scene 'Nowhere'"));
}

TEST_F(SceneTest, UnsafeSceneNamesAreRefused) {
  host.WriteAsset("../outside.scene.json", kLevel);
  SceneManager::LoadScene("../../outside");
  host.Step();
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "contains '..'"));
  EXPECT_EQ(host.engine().objectCount(), 0u);
}

TEST_F(SceneTest, BadTemplateIsReportedAndCreatesNothing) {
  host.WriteAsset("Broken.tpl.json", R"({"root": {"name": "b", "children": [{"components": [{"type": "Zip"}]}]}})");
  EXPECT_EQ(host.engine().Instantiate("Broken"), nullptr);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Broken: object 'b/GameObject': unknown component type 'Zip'"));
  EXPECT_EQ(host.engine().objectCount(), 0u);
  EXPECT_EQ(host.engine().Instantiate("Missing"), nullptr);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Cannot instantiate 'Missing': no resource 'Missing'"));
}

}  // namespace
