// Image geometry (simple, preserved aspect, filled), native size, the grey
// material, raw images with scrolled uv rectangles, and images whose sprite
// is missing.

#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/raw_image.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

bool MeshCovers(const UiMesh& mesh, Vec2 p) {
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    Vec2 a = mesh.vertices[static_cast<std::size_t>(mesh.indices[i])].position;
    Vec2 b = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 1])].position;
    Vec2 c = mesh.vertices[static_cast<std::size_t>(mesh.indices[i + 2])].position;
    auto side = [](Vec2 u, Vec2 v, Vec2 q) { return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x); };
    float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

class ImageTest : public ui_testing::UiTest {
 protected:
  ImageTest() : canvas(MakeCanvas("Canvas")) {}
  Image& MakeImage(Vec2 size = {100, 100}) {
    return MakeRect("Image", canvas.transform(), {}, size).gameObject().AddComponent<Image>();
  }
  Canvas& canvas;
};

TEST_F(ImageTest, FilledImagesCoverTheFillAmountFromTheirOrigin) {
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount, area;  // covered fraction of the rect
    Vec2 in, out;        // a point covered and one not (for partial fills)
  };
  const Case cases[] = {
      {"horizontal empty", FillMethod::Horizontal, 0, true, 0, 0, {}, {}},
      {"horizontal half from left", FillMethod::Horizontal, 0, true, 0.5f, 0.5f, {-25, 0}, {25, 0}},
      {"horizontal half from right", FillMethod::Horizontal, 1, true, 0.5f, 0.5f, {25, 0}, {-25, 0}},
      {"horizontal full", FillMethod::Horizontal, 0, true, 1, 1, {}, {}},
      {"vertical half from bottom", FillMethod::Vertical, 0, true, 0.5f, 0.5f, {0, -25}, {0, 25}},
      {"vertical half from top", FillMethod::Vertical, 1, true, 0.5f, 0.5f, {0, 25}, {0, -25}},
      {"radial empty", FillMethod::Radial360, 0, true, 0, 0, {}, {}},
      {"radial half from bottom clockwise", FillMethod::Radial360, 0, true, 0.5f, 0.5f, {-25, 0}, {25, 0}},
      {"radial half from bottom anticlockwise", FillMethod::Radial360, 0, false, 0.5f, 0.5f, {25, 0}, {-25, 0}},
      {"radial half from top clockwise", FillMethod::Radial360, 2, true, 0.5f, 0.5f, {25, 0}, {-25, 0}},
      {"radial quarter from bottom clockwise", FillMethod::Radial360, 0, true, 0.25f, 0.25f, {-25, -25}, {-25, 25}},
      {"radial full", FillMethod::Radial360, 1, false, 1, 1, {}, {}},
  };
  for (Vec2 size : {Vec2{100, 100}, Vec2{200, 100}}) {
    Image& img = MakeImage(size);
    img.SetType(ImageType::Filled);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " on " << size.x << "x" << size.y);
      img.SetFillMethod(c.method);
      img.SetFillOrigin(c.origin);
      img.SetFillClockwise(c.clockwise);
      img.SetFillAmount(c.amount);
      UiMesh mesh;
      img.PopulateMesh(mesh);
      EXPECT_NEAR(mesh.Area(), c.area * size.x * size.y, 1e-2f * size.x * size.y);
      if (c.amount == 0) {
        EXPECT_TRUE(mesh.indices.empty());
      }
      if (c.amount > 0 && c.amount < 1) {
        Vec2 scale{size.x / 100, size.y / 100};
        EXPECT_TRUE(MeshCovers(mesh, {c.in.x * scale.x, c.in.y * scale.y}));
        EXPECT_FALSE(MeshCovers(mesh, {c.out.x * scale.x, c.out.y * scale.y}));
      }
    }
  }
}

TEST_F(ImageTest, FillCutsTheSpritesUvAndAmountIsClamped) {
  // The sprite is the right half of a 40 x 20 image: uv x from 0.5 to 1.
  auto image = SpriteImage::Solid(40, 20, {255, 0, 0, 255});
  SpriteSettings settings;
  settings.rect = Rect{20, 0, 20, 20};
  auto sprite = std::make_shared<Sprite>(image, "half", settings);
  Image& img = MakeImage();
  img.SetSprite(sprite);
  img.SetType(ImageType::Filled);
  img.SetFillMethod(FillMethod::Horizontal);
  img.SetFillAmount(0.5f);
  UiMesh mesh;
  img.PopulateMesh(mesh);
  float uMin = 1, uMax = 0;
  for (auto& v : mesh.vertices) uMin = std::min(uMin, v.uv.x), uMax = std::max(uMax, v.uv.x);
  EXPECT_NEAR(uMin, 0.5f, 1e-4f);
  EXPECT_NEAR(uMax, 0.75f, 1e-4f);
  img.SetFillAmount(3);
  EXPECT_FLOAT_EQ(img.fillAmount(), 1);
  img.SetFillAmount(-1);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0);
}

TEST_F(ImageTest, PreserveAspectAndNativeSize) {
  SpriteSettings settings;
  settings.pixelsPerUnit = 50;  // twice the design size
  auto sprite = Sprite::Solid(40, 20, {0, 255, 0, 255}, "wide", settings);
  Image& img = MakeImage();
  img.SetSprite(sprite);
  img.SetPreserveAspect(true);
  UiMesh mesh;
  img.PopulateMesh(mesh);
  EXPECT_NEAR(mesh.Area(), 100 * 50, 1e-2f);
  EXPECT_TRUE(MeshCovers(mesh, {0, 24}));
  EXPECT_FALSE(MeshCovers(mesh, {0, 26}));

  auto override = Sprite::Solid(10, 30, {0, 0, 255, 255}, "tall");
  img.SetOverrideSprite(override);
  EXPECT_EQ(img.mainTexture(), override->image());
  img.SetNativeSize();
  EXPECT_EQ(img.rectTransform().sizeDelta(), (Vec2{10, 30}));
  img.SetOverrideSprite(nullptr);
  img.SetNativeSize();
  EXPECT_EQ(img.rectTransform().sizeDelta(), (Vec2{80, 40}));
}

class GrayWhenAsked : public Component, public IMaterialModifier {
 public:
  bool gray = true;
  Material* GetModifiedMaterial(Material* base) override {
    if (gray)
      base->EnableKeyword(Material::kGrayKeyword);
    else
      base->DisableKeyword(Material::kGrayKeyword);
    return base;
  }
};

TEST_F(ImageTest, MaterialModifiersGreyOneImageOnly) {
  Image& a = MakeImage();
  Image& b = MakeImage();
  EXPECT_EQ(a.material()->shader(), "ZarnUI/Default");
  auto& mod = a.gameObject().AddComponent<GrayWhenAsked>();
  EXPECT_TRUE(a.materialForRendering()->gray());
  EXPECT_FALSE(b.materialForRendering()->gray());
  mod.gray = false;
  EXPECT_FALSE(a.materialForRendering()->gray());
}

TEST_F(ImageTest, SceneFieldsAndAMissingSpriteThatIsLoggedOnce) {
  auto objs = host.LoadObjects(R"({"objects": [{"name": "C", "rect": {}, "components": [{"type": "Canvas"}],
      "children": [
        {"name": "A", "rect": {}, "components": [{"type": "Image", "sprite": "Sprites/MissingForImageTest",
          "imageType": "Filled", "fillMethod": "Horizontal", "fillOrigin": "Right", "fillAmount": 0.25,
          "color": [1, 0, 0, 0.5], "raycastTarget": false, "material": {"keywords": ["UI_GRAY"]}}]},
        {"name": "B", "rect": {}, "components": [{"type": "Image", "sprite": "Sprites/MissingForImageTest",
          "fillMethod": "Radial360", "fillOrigin": "Left"}]}]}]})");
  auto* a = objs.at(0)->transform().GetChild(0)->gameObject().GetComponent<Image>();
  auto* b = objs.at(0)->transform().GetChild(1)->gameObject().GetComponent<Image>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->sprite(), nullptr);
  EXPECT_EQ(a->type(), ImageType::Filled);
  EXPECT_EQ(a->fillOrigin(), 1);
  EXPECT_FLOAT_EQ(a->fillAmount(), 0.25f);
  EXPECT_EQ(a->color(), (Color{1, 0, 0, 0.5f}));
  EXPECT_FALSE(a->raycastTarget());
  EXPECT_TRUE(a->material()->gray());
  EXPECT_EQ(b->fillOrigin(), 3);
  std::size_t mentions = 0;
  for (auto& line : host.log().Lines())
    if (line.text.find("Sprites/MissingForImageTest") != std::string::npos) ++mentions;
  EXPECT_EQ(mentions, 1u);
  // It still draws, as a plain quad.
  UiMesh mesh;
  a->PopulateMesh(mesh);
  EXPECT_GT(mesh.Area(), 0);
}

TEST_F(ImageTest, RawImageRepeatsTheTextureWhereTheUvRectLeavesIt) {
  RawImage& raw = MakeRect("Raw", canvas.transform(), {}, {100, 100}).gameObject().AddComponent<RawImage>();
  raw.SetTexture(Sprite::Solid(8, 8, {255, 255, 255, 255}));
  raw.SetUvRect({0.25f, 0, 1, 1});
  UiMesh mesh;
  raw.PopulateMesh(mesh);
  ASSERT_EQ(mesh.indices.size(), 12u);  // two pieces
  EXPECT_NEAR(mesh.Area(), 100 * 100, 1e-2f);
  for (auto& v : mesh.vertices) {
    EXPECT_GE(v.uv.x, -1e-5f);
    EXPECT_LE(v.uv.x, 1 + 1e-5f);
  }
  // The left piece (to x = 25) shows u 0.25..1, the right one u 0..0.25.
  auto uvAt = [&](float x) {
    for (auto& v : mesh.vertices)
      if (std::abs(v.position.x - x) < 1e-3f) return v.uv.x;
    return -1.0f;
  };
  EXPECT_NEAR(uvAt(-50), 0.25f, 1e-4f);
  EXPECT_NEAR(uvAt(50), 0.25f, 1e-4f);

  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 10, 32, SDL_PIXELFORMAT_ARGB8888);
  raw.SetSurface(s);
  SDL_FreeSurface(s);  // the raw image keeps its own copy
  raw.SetUvRect({0, 0, 0.5f, 1});
  raw.SetNativeSize();
  EXPECT_EQ(raw.rectTransform().sizeDelta(), (Vec2{15, 10}));
  ASSERT_NE(raw.mainTexture(), nullptr);
  EXPECT_EQ(raw.mainTexture()->width(), 30);
}

}  // namespace
