#pragma once
// Graphic: base of every drawn UI element (image, raw image, text). A graphic
// lives under a Canvas on an object with a RectTransform. Raycasts test the
// pointer against the rect (and the element's own shape where it has one),
// then ask every ICanvasRaycastFilter on the object and its parents.
//
// Drawing: an element describes itself as triangles in its rect's local
// space (UiMesh) with one texture; the UI renderer maps them through the
// rect transform's world matrix and the canvas's camera to the screen.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/material.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class RectTransform;
class SpriteImage;

// Lets a component on a UI element or any of its parents veto pointer hits
// on the element (and its subtree).
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) = 0;
};

// A vertex in the rect's local space; uv in texture coordinates (0..1, origin
// top-left as textures use).
struct UiVertex {
  Vec2 position;
  Vec2 uv;
  Color32 color;
};

struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<int> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  int AddVertex(Vec2 p, Vec2 uv, Color32 c) {
    vertices.push_back({p, uv, c});
    return static_cast<int>(vertices.size()) - 1;
  }
  void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
  // Corners bottom-left, top-left, top-right, bottom-right; uv is the
  // texture rectangle (top-left origin) drawn over them.
  void AddQuad(Rect local, Rect uv, Color32 c);
  // Sum of the triangles' areas in local units.
  float Area() const;
};

// What a graphic draws into; made by the UI renderer for one canvas.
class UiDrawContext {
 public:
  virtual ~UiDrawContext() = default;
  // Draws `mesh` (in the graphic's local space) with `texture` (null: plain
  // colour), honouring the graphic's material (grey mode).
  virtual void Draw(Graphic& graphic, const std::shared_ptr<const SpriteImage>& texture, const UiMesh& mesh) = 0;
  // An empty mesh for a graphic to build its triangles in before Draw. Its
  // storage is kept from one graphic to the next, so a frame's meshes cost no
  // allocations; it is emptied by every call.
  UiMesh& ScratchMesh() {
    m_Scratch.Clear();
    return m_Scratch;
  }

 private:
  UiMesh m_Scratch;
};

// A component on the same object as a graphic that changes the graphic's
// triangles (in its rect's local space) before they are drawn.
class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(UiMesh& mesh) const = 0;
};

class Graphic : public Component {
 public:
  Color color() const { return m_Color; }
  void SetColor(Color c) { m_Color = c; }
  bool raycastTarget() const { return m_RaycastTarget; }
  void SetRaycastTarget(bool v) { m_RaycastTarget = v; }

  // The graphic's own material, made from Material::kDefaultShader on first
  // use so that changing it (grey mode) touches this graphic only.
  const std::shared_ptr<Material>& material();
  void SetMaterial(std::shared_ptr<Material> m) { m_Material = std::move(m); }
  // material() after every IMaterialModifier on the object had its say.
  Material* materialForRendering();

  RectTransform& rectTransform() const;
  // The nearest enabled canvas above (or on) this object; null when none.
  Canvas* canvas() const;
  // Position in its root canvas's drawing order (later = on top); -1 when not drawn.
  int depth() const;

  // Whether the screen point hits this element: the element is active, a
  // raycast target, the point is inside its rect (through `eventCamera`) and
  // every raycast filter up the tree accepts it.
  virtual bool Raycast(Vec2 screenPoint, const Camera* eventCamera) const;

  // The element's triangles in its rect's local space, and their texture.
  virtual void PopulateMesh(UiMesh& mesh) const = 0;
  virtual std::shared_ptr<const SpriteImage> mainTexture() const { return nullptr; }
  // Draws the element; the default draws PopulateMesh with mainTexture.
  virtual void Draw(UiDrawContext& ctx);
  // Runs every active IMeshModifier of the object over the mesh.
  void ApplyMeshModifiers(UiMesh& mesh) const;

  void OnEnable() override;
  void OnDisable() override;

  Color m_Color = Color::White();
  bool m_RaycastTarget = true;

 protected:
  // Vertex colour of the element: its colour.
  Color32 vertexColor() const { return Color32::From(m_Color); }

 private:
  friend class Canvas;
  std::shared_ptr<Material> m_Material;
  int m_Depth = -1;
  std::uint64_t m_DepthVersion = 0;
  const Canvas* m_DepthCanvas = nullptr;
};

}  // namespace engine
