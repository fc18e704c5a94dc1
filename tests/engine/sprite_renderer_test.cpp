// Sprites from files, sorting layers, sprite renderer bounds, and the draw
// order that the renderer gives each camera.

#include "engine/render/sprite_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::TestHost;

namespace {

const std::filesystem::path kData = std::filesystem::path(ZARN_SOURCE_DIR) / "tests/data/render";

std::string ReadData(const char* name) { return Resources::ReadFile(kData / name); }

TEST(SpriteSortTest, LayerThenOrderThenFartherFirst) {
  struct Case {
    SpriteSortKey a, b;
    bool aFirst;
  };
  const Case cases[] = {
      {{0, 5, 0}, {1, -5, 100}, true},  // a lower layer wins over any order and depth
      {{1, 0, 0}, {0, 9, 0}, false},
      {{0, -1, 0}, {0, 0, 100}, true},  // then the order in layer, over depth
      {{0, 0, 20}, {0, 0, 10}, true},   // then the farther one first
      {{0, 0, 10}, {0, 0, 20}, false},
      {{0, 0, 10}, {0, 0, 10}, false},  // equal keys: neither (stable sort keeps hierarchy order)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.layer << "/" << c.a.order << "/" << c.a.distance << " vs " << c.b.layer
                                    << "/" << c.b.order << "/" << c.b.distance);
    EXPECT_EQ(DrawsBefore(c.a, c.b), c.aFirst);
  }
}

class SpriteRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderTypes(TypeRegistry::Global());
    SortingLayers::Global().Set({"Default", "Items", "ZRUILayer"});
    RegisterRenderResources(host.engine().resources());
  }
  void TearDown() override { SortingLayers::Global().Set({"Default", "ZRUILayer"}); }

  // A registered loader reads the layers from the root; keep the test's list.
  void ReloadLayers() { SortingLayers::Global().LoadFrom(host.engine().resources()); }

  TestHost host;
};

TEST_F(SpriteRendererTest, SvgIsRasterisedAtItsOwnSizeAndPngLoadsToo) {
  host.WriteAsset("Sprites/wide.svg", ReadData("wide.svg"));
  auto wide = host.engine().resources().Load<Sprite>("Sprites/wide");
  ASSERT_NE(wide, nullptr) << host.engine().resources().lastError();
  EXPECT_EQ(wide->name(), "wide");
  EXPECT_EQ(wide->rect(), (Rect{0, 0, 120, 40}));
  EXPECT_FLOAT_EQ(wide->size().x, 1.2f);
  EXPECT_FLOAT_EQ(wide->size().y, 0.4f);

  // A PNG written from a known image comes back with its pixels the right way up.
  auto img = SpriteImage::Load(kData / "quadrants.svg");
  EXPECT_EQ(img->GetPixel(10, 90), (Color32{0, 0, 255, 255}));  // top-left
  EXPECT_EQ(img->GetPixel(90, 90), (Color32{0, 255, 0, 255}));  // top-right
  EXPECT_EQ(img->GetPixel(50, 10), (Color32{255, 0, 0, 255}));  // bottom
  ASSERT_EQ(IMG_SavePNG(img->surface(), (host.assetRoot() / "q.png").string().c_str()), 0);
  auto png = host.engine().resources().Load<Sprite>("q");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->image()->GetPixel(90, 90), (Color32{0, 255, 0, 255}));
}

TEST_F(SpriteRendererTest, SideFileSetsPivotScaleAndRect) {
  host.WriteAsset("Sprites/q.svg", ReadData("quadrants.svg"));
  host.WriteAsset("Sprites/q.sprite.json", R"({"pivot": [0, 0], "pixelsPerUnit": 50, "rect": [50, 50, 50, 50]})");
  auto s = host.engine().resources().Load<Sprite>("Sprites/q");
  ASSERT_NE(s, nullptr) << host.engine().resources().lastError();
  EXPECT_EQ(s->rect(), (Rect{50, 50, 50, 50}));
  EXPECT_EQ(s->localMin(), (Vec2{0, 0}));
  EXPECT_EQ(s->localMax(), (Vec2{1, 1}));
  // The top-right quarter: u from 0.5 to 1, v (top-down) from 0 to 0.5.
  EXPECT_EQ(s->uvRect(), (Rect{0.5f, 0, 0.5f, 0.5f}));
}

TEST_F(SpriteRendererTest, BadSpriteFilesReadAsNullWithTheFileAndProblem) {
  struct Case {
    const char* path;
    const char* content;
    const char* side;  // side file content, or null
    const char* expect;
  };
  const Case cases[] = {
      {"Sprites/broken.png", "not a png", nullptr, "broken.png"},
      {"Sprites/ok.svg", nullptr, R"({"pivot": "middle"})", "pivot must be"},
      {"Sprites/ok2.svg", nullptr, R"({"pixelsPerUnit": 0})", "pixelsPerUnit must be a positive"},
      {"Sprites/ok3.svg", nullptr, R"({"rect": [90, 90, 50, 50]})", "rect must lie inside"},
      {"Sprites/ok4.svg", nullptr, R"({"pivt": [0, 0]})", "unknown key 'pivt'"},
      {"Sprites/ok5.svg", nullptr, "{", "ok5.sprite.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::filesystem::path p(c.path);
    host.WriteAsset(c.path, c.content ? c.content : ReadData("quadrants.svg"));
    if (c.side) host.WriteAsset((p.parent_path() / p.stem()).string() + ".sprite.json", c.side);
    std::string resource = (p.parent_path() / p.stem()).string();
    EXPECT_EQ(host.engine().resources().Load<Sprite>(resource), nullptr);
    EXPECT_NE(host.engine().resources().lastError().find(c.expect), std::string::npos)
        << host.engine().resources().lastError();
  }
}

TEST_F(SpriteRendererTest, SortingLayersComeFromProjectSettings) {
  host.WriteAsset("ProjectSettings.json", R"({"sortingLayers": ["Back", "Default", "Front", "Back", ""]})");
  ReloadLayers();
  EXPECT_EQ(SortingLayers::Global().names(), (std::vector<std::string>{"Back", "Default", "Front"}));
  EXPECT_TRUE(host.log().Contains(LogLevel::Warning, "'Back' is listed twice"));

  host.WriteAsset("ProjectSettings.json", R"({"sortingLayers": ["Front"]})");
  ReloadLayers();
  EXPECT_EQ(SortingLayers::Global().names(), (std::vector<std::string>{"Default", "Front"}));

  // A malformed file is reported and changes nothing.
  host.WriteAsset("ProjectSettings.json", R"({"sortingLayers": [1, 2]})");
  ReloadLayers();
  EXPECT_EQ(SortingLayers::Global().names(), (std::vector<std::string>{"Default", "Front"}));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "ProjectSettings.json"));
}

TEST_F(SpriteRendererTest, SceneFieldsAndUnknownLayerNamed) {
  host.WriteAsset("Sprites/q.svg", ReadData("quadrants.svg"));
  auto objs = host.LoadObjects(R"({"objects": [{"name": "Ball", "components": [{"type": "SpriteRenderer",
      "sprite": "Sprites/q", "color": [1, 0.5, 0, 1], "sortingLayerName": "Items", "sortingOrder": 3,
      "flipX": true, "flipY": false}]}]})");
  auto* sr = objs.at(0)->GetComponent<SpriteRenderer>();
  ASSERT_NE(sr, nullptr);
  ASSERT_NE(sr->sprite(), nullptr);
  EXPECT_EQ(sr->sprite()->name(), "q");
  EXPECT_EQ(sr->sortingLayerName(), "Items");
  EXPECT_EQ(sr->sortingLayerID(), 1);
  EXPECT_EQ(sr->sortingOrder(), 3);
  EXPECT_TRUE(sr->flipX());
  EXPECT_EQ(sr->color(), (Color{1, 0.5f, 0, 1}));

  for (const char* bad : {R"("sortingLayerName": "Foreground")", R"("sprite": "Sprites/missing")"}) {
    std::string scene =
        std::string(R"({"objects": [{"name": "Bad", "components": [{"type": "SpriteRenderer", )") + bad + "}]}]}";
    try {
      host.LoadObjects(scene);
      ADD_FAILURE() << "expected a load error for " << bad;
    } catch (const LoadError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("<test scene>"), std::string::npos) << what;
      EXPECT_TRUE(what.find("Foreground") != std::string::npos || what.find("Sprites/missing") != std::string::npos)
          << what;
    }
  }
  EXPECT_FALSE(sr->SetSortingLayerName("Nope"));
  EXPECT_EQ(sr->sortingLayerName(), "Items");
}

TEST_F(SpriteRendererTest, BoundsFollowPivotFlipAndTransform) {
  auto* go = GameObject::Create("S");
  auto& sr = go->AddComponent<SpriteRenderer>();
  // 200x100 pixels, pivot at the bottom-left: 2x1 units to the upper right.
  sr.SetSprite(Sprite::Solid(200, 100, {255, 255, 255, 255}, "s", {.pivot = {0, 0}}));
  go->transform().SetPosition({1, 1, 5});
  Bounds b = sr.bounds();
  EXPECT_EQ(b.min(), (Vec3{1, 1, 5}));
  EXPECT_EQ(b.max(), (Vec3{3, 2, 5}));

  sr.SetFlipX(true);  // mirrored about the pivot
  EXPECT_EQ(sr.bounds().min(), (Vec3{-1, 1, 5}));
  EXPECT_EQ(sr.WorldCorners()[0], (Vec3{1, 1, 5}));  // the bottom-left texel stays at the pivot

  sr.SetFlipX(false);
  go->transform().SetLocalScale({2, 2, 1});
  go->transform().SetLocalRotation(90);
  b = sr.bounds();
  EXPECT_NEAR(b.min().x, -1, 1e-5f);
  EXPECT_NEAR(b.max().x, 1, 1e-5f);
  EXPECT_NEAR(b.max().y, 5, 1e-5f);
}

TEST_F(SpriteRendererTest, CameraDrawsVisibleSpritesInSortOrder) {
  auto* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0, 0, -10});
  auto& cam = camGo->AddComponent<Camera>();
  cam.SetOrthographicSize(5.68f);
  cam.SetCullingMask(~(1 << 5));

  auto sprite = Sprite::Solid(10, 10, {255, 255, 255, 255});
  auto add = [&](const char* name, const char* layer, int order, Vec3 pos) {
    auto* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    auto& sr = go->AddComponent<SpriteRenderer>();
    sr.SetSprite(sprite);
    EXPECT_TRUE(sr.SetSortingLayerName(layer));
    sr.SetSortingOrder(order);
    return &sr;
  };
  auto* uiTop = add("uiTop", "ZRUILayer", -100, {0, 0, 0});
  auto* near0 = add("near0", "Default", 0, {0, 0, 1});
  auto* far0 = add("far0", "Default", 0, {0, 0, 50});
  auto* order2 = add("order2", "Default", 2, {0, 0, 900});
  auto* item = add("item", "Items", -5, {1, 1, 0});
  auto* tieA = add("tieA", "Default", 0, {0, 0, 1});  // same key as near0: after it, in hierarchy order
  add("offscreen", "Default", 0, {50, 0, 0});
  add("behindCamera", "Default", 0, {0, 0, -20});
  add("beyondFar", "Default", 0, {0, 0, 2000});
  add("maskedLayer", "Default", 0, {0, 0, 0})->gameObject().SetLayer(5);
  add("disabled", "Default", 0, {0, 0, 0})->SetEnabled(false);
  add("inactive", "Default", 0, {0, 0, 0})->gameObject().SetActive(false);
  add("noSprite", "Default", 0, {0, 0, 0})->SetSprite(nullptr);

  host.Step();
  EXPECT_EQ(Renderer::VisibleSprites(cam), (std::vector<SpriteRenderer*>{far0, near0, tieA, order2, item, uiTop}));
}

}  // namespace
