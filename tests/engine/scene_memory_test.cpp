// What a scene change lets go of: the cached pictures and sounds that only
// the replaced scene used, and their textures, while whatever the new scene
// shares with the old one stays loaded.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "support/headless_frame.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::TestHost;

namespace {

std::string Svg(const char* colour) {
  return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)") +
         R"(<rect width="40" height="40" fill=")" + colour + R"("/></svg>)";
}

// A scene with a camera and one sprite renderer per picture.
std::string SceneOf(std::initializer_list<const char*> sprites) {
  std::string objects = R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
                            "components": [{"type": "Camera", "orthographicSize": 1}]})";
  for (const char* s : sprites)
    objects += std::string(R"(, {"name": ")") + s + R"(", "components": [{"type": "SpriteRenderer", "sprite": "Sprites/)" +
               s + R"("}]})";
  return R"({"objects": [)" + objects + "]}";
}

class SceneMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderTypes(TypeRegistry::Global());
    RegisterRenderResources(host.engine().resources());
    host.WriteAsset("Sprites/OnlyFirst.svg", Svg("#ff0000"));
    host.WriteAsset("Sprites/Shared.svg", Svg("#00ff00"));
    host.WriteAsset("Scenes/First.scene.json", SceneOf({"OnlyFirst", "Shared"}));
    host.WriteAsset("Scenes/Second.scene.json", SceneOf({"Shared"}));
  }
  std::weak_ptr<Sprite> Cached(const char* path) { return host.engine().resources().Load<Sprite>(path); }

  TestHost host;
  testing_support::HeadlessFrame frame{host.engine(), 64, 64};
};

// Regression: the resource cache held every picture of every scene for the
// whole run, and the renderer kept their textures with them, so memory only
// grew from scene to scene.
TEST_F(SceneMemoryTest, SceneChangeLetsGoOfWhatOnlyTheOldSceneUsed) {
  host.engine().LoadScene("First");
  host.Step(2);
  std::weak_ptr<Sprite> onlyFirst = Cached("Sprites/OnlyFirst"), shared = Cached("Sprites/Shared");
  ASSERT_FALSE(onlyFirst.expired());
  ASSERT_FALSE(shared.expired());
  ASSERT_EQ(frame.renderer().textures()->size(), 2u);

  host.engine().LoadScene("Second");
  host.Step();
  // Gone once the first scene's objects are freed at the end of the changing frame.
  EXPECT_TRUE(onlyFirst.expired());
  ASSERT_FALSE(shared.expired());
  EXPECT_EQ(shared.lock(), host.engine().resources().Load<Sprite>("Sprites/Shared"))
      << "a picture both scenes use is not loaded again";
  host.Step();
  EXPECT_EQ(frame.renderer().textures()->size(), 1u) << "the texture goes with its picture";

  // Going back loads the picture again, with the same pixels.
  host.engine().LoadScene("First");
  host.Step(2);
  auto again = host.engine().resources().Load<Sprite>("Sprites/OnlyFirst");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->image()->GetPixel(20, 20), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(frame.renderer().textures()->size(), 2u);
}

// Resources held outside the cache stay, however many scenes pass; a scene
// that fails to load releases nothing.
TEST_F(SceneMemoryTest, HeldResourcesAndFailedLoadsKeepTheCache) {
  host.engine().LoadScene("First");
  host.Step(2);
  std::shared_ptr<Sprite> held = host.engine().resources().Load<Sprite>("Sprites/OnlyFirst");
  std::weak_ptr<Sprite> shared = Cached("Sprites/Shared");
  host.engine().LoadScene("Missing");
  host.Step(2);
  EXPECT_FALSE(shared.expired()) << "the first scene is still there";
  host.engine().LoadScene("Second");
  host.Step(2);
  EXPECT_EQ(host.engine().resources().Load<Sprite>("Sprites/OnlyFirst"), held);
}

}  // namespace
