// Scenes and templates from JSON, scene loading, and the refusal of bad files.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/template.h"
#include "recorder.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::Journal;
using testing_support::Recorder;
using testing_support::TestHost;

namespace {

using Lines = std::vector<std::string>;

// Fields of every numeric kind, for the checks of numbers against their types.
enum class Mode : std::uint8_t { Off, On, Auto };

class Gauge : public Component {
 public:
  int m_Count = 0;
  std::uint8_t m_Byte = 0;
  std::int64_t m_Big = 0;
  float m_Level = 0;
  Mode m_Mode = Mode::Off;
  Vec3 m_Offset{};
  Color m_Tint{};

  static void Register() {
    TypeRegistry::Global()
        .Register<Gauge, Component>("Gauge")
        .Field("m_Count", &Gauge::m_Count)
        .Field("m_Byte", &Gauge::m_Byte)
        .Field("m_Big", &Gauge::m_Big)
        .Field("m_Level", &Gauge::m_Level)
        .Field("m_Mode", &Gauge::m_Mode)
        .Field("m_Offset", &Gauge::m_Offset)
        .Field("m_Tint", &Gauge::m_Tint);
  }
};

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
    Gauge::Register();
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
        BadCase{"not a scene", R"([1, 2])", "\"objects\" array"},
        // Numbers that do not fit their field: never converted, always named.
        BadCase{"int field of 1e20",
                R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Gauge", "m_Count": 1e20}]}]}]})",
                "object 'a/b' component 'Gauge' field 'm_Count': 1e+20 is out of range (-2147483648 to 2147483647)"},
        BadCase{"int field just past its range", R"({"objects": [{"name": "x", "components": [{"type": "Gauge", "m_Count": 2147483648}]}]})",
                "field 'm_Count': 2147483648 is out of range"},
        BadCase{"int field below its range", R"({"objects": [{"name": "x", "components": [{"type": "Gauge", "m_Count": -2147483649}]}]})",
                "field 'm_Count': -2147483649 is out of range"},
        BadCase{"int field of a fraction", R"({"objects": [{"name": "x", "components": [{"type": "Gauge", "m_Count": 2.5}]}]})",
                "field 'm_Count': 2.5 is not a whole number"},
        BadCase{"byte field of 256", R"({"objects": [{"name": "x", "components": [{"type": "Gauge", "m_Byte": 256}]}]})",
                "field 'm_Byte': 256 is out of range (0 to 255)"},
        BadCase{"byte field of -1", R"({"objects": [{"name": "x", "components": [{"type": "Gauge", "m_Byte": -1}]}]})",
                "field 'm_Byte': -1 is out of range (0 to 255)"},
        BadCase{"int64 field past 2^63", R"({"objects": [{"name": "x", "components": [{"type": "Gauge", "m_Big": 9223372036854775808}]}]})",
                "field 'm_Big': 9223372036854775808 is out of range"},
        BadCase{"int64 field of a double at 2^63", R"({"objects": [{"name": "x", "components": [{"type": "Gauge", "m_Big": 9.3e18}]}]})",
                "field 'm_Big': 9.3e+18 is out of range"},
        BadCase{"enum field of 1e10", R"({"objects": [{"name": "x", "components": [{"type": "Gauge", "m_Mode": 1e10}]}]})",
                "field 'm_Mode': 10000000000.0 is out of range (0 to 255)"},
        BadCase{"float field of 1e300", R"({"objects": [{"name": "x", "components": [{"type": "Gauge", "m_Level": 1e300}]}]})",
                "field 'm_Level': 1e+300 is out of range for a floating-point value"},
        BadCase{"vector element of 1e39", R"({"objects": [{"name": "x", "components": [{"type": "Gauge", "m_Offset": [0, 1e39]}]}]})",
                "field 'm_Offset': 1e+39 is out of range for a floating-point value"},
        BadCase{"colour member of -1e300", R"({"objects": [{"name": "x", "components": [{"type": "Gauge", "m_Tint": {"r": -1e300}}]}]})",
                "field 'm_Tint': -1e+300 is out of range for a floating-point value"},
        BadCase{"layer of 1e20", R"({"objects": [{"name": "x", "layer": 1e20}]})",
                "object 'x': key 'layer': 1e+20 is out of range"},
        BadCase{"position of 1e300", R"({"objects": [{"name": "x", "transform": {"position": [1e300, 0]}}]})",
                "object 'x' transform 'position': 1e+300 is out of range"},
        BadCase{"rotation of 1e39", R"({"objects": [{"name": "x", "transform": {"rotation": 1e39}}]})",
                "object 'x' transform 'rotation': 1e+39 is out of range"},
        BadCase{"scale of -1e39", R"({"objects": [{"name": "x", "transform": {"scale": -1e39}}]})",
                "object 'x' transform 'scale': -1e+39 is out of range"},
        BadCase{"number past a double", R"({"objects": [{"name": "x", "components": [{"type": "Gauge", "m_Level": 1e400}]}]})",
                "number overflow"}),
    [](const auto& param) {
      std::string n = param.param.name;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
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

namespace {

TEST_F(SceneTest, NumbersAtTheEdgesOfTheirFieldsLoad) {
  auto objects = host.LoadObjects(R"({"objects": [{"name": "g", "layer": 31, "components": [{"type": "Gauge",
      "m_Count": -2147483648, "m_Byte": 255.0, "m_Big": -9223372036854775808, "m_Level": 3.4e38, "m_Mode": 2,
      "m_Offset": [1, -3.4e38, 2.0], "m_Tint": [0, 0.5, 1]}]},
    {"name": "h", "components": [{"type": "Gauge", "m_Count": 2147483647, "m_Big": 9223372036854775807}]}]})");
  ASSERT_EQ(objects.size(), 2u);
  auto& g = *objects[0]->GetComponent<Gauge>();
  EXPECT_EQ(objects[0]->layer(), 31);
  EXPECT_EQ(g.m_Count, std::numeric_limits<int>::min());
  EXPECT_EQ(g.m_Byte, 255);
  EXPECT_EQ(g.m_Big, std::numeric_limits<std::int64_t>::min());
  EXPECT_FLOAT_EQ(g.m_Level, 3.4e38f);
  EXPECT_EQ(g.m_Mode, Mode::Auto);
  EXPECT_FLOAT_EQ(g.m_Offset.y, -3.4e38f);
  auto& h = *objects[1]->GetComponent<Gauge>();
  EXPECT_EQ(h.m_Count, std::numeric_limits<int>::max());
  EXPECT_EQ(h.m_Big, std::numeric_limits<std::int64_t>::max());
}

// {"name": "n0", "children": [{"name": "n1", ... "components": [innermost]}]}
std::string Chain(int depth, const std::string& innermost) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"name\": \"n" + std::to_string(i) + "\", \"children\": [";
  text += "{\"name\": \"leaf\", \"components\": [" + innermost + "]}";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

TEST_F(SceneTest, ChildrenAsDeepAsAFileAllowsLoadAndAFaultNamesTheWholePath) {
  // 120 levels of children nest their JSON 243 deep, under the parse limit.
  constexpr int kDepth = 120;
  host.WriteAsset("Scenes/Deep.scene.json", "{\"objects\": [" + Chain(kDepth, R"({"type": "Recorder"})") + "]}");
  SceneManager::LoadScene("Deep");
  host.Step();
  ASSERT_EQ(SceneManager::GetActiveScene().name, "Deep");
  GameObject* leaf = GameObject::Find("leaf");
  ASSERT_NE(leaf, nullptr);
  int depth = 0;
  for (Transform* t = leaf->transform().parent(); t; t = t->parent()) ++depth;
  EXPECT_EQ(depth, kDepth);

  host.WriteAsset("Scenes/DeepBad.scene.json",
                  "{\"objects\": [" + Chain(kDepth, R"({"type": "Gauge", "m_Count": 0.5})") + "]}");
  SceneManager::LoadScene("DeepBad");
  host.Step();
  std::string path;
  for (int i = 0; i < kDepth; ++i) path += "n" + std::to_string(i) + "/";
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Scenes/DeepBad.scene.json: object '" + path +
                                                       "leaf' component 'Gauge' field 'm_Count': 0.5 is not a whole number"));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Deep");
}

TEST_F(SceneTest, ChildrenNestedAHundredThousandDeepAreRefusedWhenReadAndTheSceneStays) {
  host.WriteAsset("Scenes/Abyss.scene.json", "{\"objects\": [" + Chain(100000, "") + "]}");
  SceneManager::LoadScene("Level");
  host.Step();
  const std::size_t before = host.engine().objectCount();
  SceneManager::LoadScene("Abyss");
  host.Step();
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Abyss.scene.json"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "nesting deeper than 256 levels"));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Level");
  EXPECT_EQ(host.engine().objectCount(), before);
}

TEST_F(SceneTest, ATemplateTreeMadeInMemoryBeyondTheDepthLimitIsRefusedWholly) {
  // Trees made in code skip the parse limit; the builder has its own.
  nlohmann::json root = {{"name", "leaf"}};
  for (int i = 0; i < 200; ++i) root = {{"name", "n"}, {"children", nlohmann::json::array({std::move(root)})}};
  Template tpl("Generated", std::move(root));
  try {
    host.engine().Instantiate(tpl);
    FAIL() << "a 200-deep tree was built";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("Generated: object 'n/n/"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("children nested deeper than 128 levels"), std::string::npos) << e.what();
  }
  EXPECT_EQ(host.engine().objectCount(), 0u);
}

// Instantiates its template under itself as soon as it is created.
class Nest : public Component {
 public:
  std::string m_Template;
  GameObject* m_Made = nullptr;
  void OnCreate() override { m_Made = Engine::Current().Instantiate(m_Template, &transform()); }
};

TEST_F(SceneTest, ATemplateThatInstantiatesItselfStopsAtTheNestingLimit) {
  TypeRegistry::Global().Register<Nest, Component>("Nest").Field("m_Template", &Nest::m_Template);
  host.WriteAsset("Russian.tpl.json", R"({"root": {"name": "doll", "components": [{"type": "Nest", "m_Template": "Russian"}]}})");
  GameObject* outer = host.engine().Instantiate("Russian");
  ASSERT_NE(outer, nullptr);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Russian: templates instantiated inside one another more than 32 deep"));
  int dolls = 1;
  for (GameObject* g = outer; (g = g->GetComponent<Nest>()->m_Made);) ++dolls;
  EXPECT_EQ(dolls, 32);
  EXPECT_EQ(host.engine().objectCount(), 32u);
}

}  // namespace
