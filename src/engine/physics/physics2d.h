#pragma once
// 2D colliders for pointer hit tests and trigger notifications, on Box2D's
// collision layer only (shapes and overlap tests; no rigid-body dynamics).
//
// A collider takes its object's world position, rotation and scale. Each
// frame, before the starts, the trigger pass compares which colliders
// overlap (pairs with at least one trigger) with the previous frame and
// calls OnTriggerEnter2D / OnTriggerExit2D on the components of both objects.

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

class b2Shape;

namespace engine {

class Engine;
class Camera;

class Collider2D : public Component {
 public:
  Collider2D() = default;
  ~Collider2D() override;

  bool isTrigger() const { return m_IsTrigger; }
  void SetIsTrigger(bool v) { m_IsTrigger = v; }
  Vec2 offset() const { return m_Offset; }
  void SetOffset(Vec2 o) { m_Offset = o; }

  bool OverlapPoint(Vec2 worldPoint) const;
  bool Overlaps(const Collider2D& other) const;
  // World-space bounding box.
  Rect bounds() const;

  void OnEnable() override;
  void OnDisable() override;

  bool m_IsTrigger = false;
  Vec2 m_Offset;

 protected:
  // The collider's shapes in its object's local space (scale applied by the caller).
  virtual void BuildShapes(Vec3 scale, std::vector<std::unique_ptr<b2Shape>>& out) const = 0;

 private:
  struct WorldShapes;
  void WorldPose(float& x, float& y, float& angle, Vec3& scale) const;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 m_Size{1, 1};

 protected:
  void BuildShapes(Vec3 scale, std::vector<std::unique_ptr<b2Shape>>& out) const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float m_Radius = 0.5f;

 protected:
  void BuildShapes(Vec3 scale, std::vector<std::unique_ptr<b2Shape>>& out) const override;
};

// Points in order (either winding). Convex outlines of up to 8 points are one
// shape; other outlines are split into triangles.
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec2> m_Points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

 protected:
  void BuildShapes(Vec3 scale, std::vector<std::unique_ptr<b2Shape>>& out) const override;
};

class Physics2D {
 public:
  explicit Physics2D(Engine& engine);
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  static Physics2D& Of();

  // Enabled colliders containing the point (layerMask: bit per object layer).
  std::vector<Collider2D*> OverlapPointAll(Vec2 worldPoint, int layerMask = -1) const;
  Collider2D* OverlapPoint(Vec2 worldPoint, int layerMask = -1) const;
  // Colliders under a screen point, topmost drawn first: by the sorting
  // layer and order of the object's sprite renderer, then nearest the camera.
  std::vector<Collider2D*> RaycastScreenPoint(const Camera& camera, Vec2 screenPoint, int layerMask = -1) const;

  void UpdateTriggers();
  const std::vector<Collider2D*>& colliders() const { return m_Colliders; }

 private:
  friend class Collider2D;
  struct Pair {
    WeakRef<Collider2D> a, b;
    const Collider2D* pa;
    const Collider2D* pb;
  };
  Engine& m_Engine;
  std::vector<Collider2D*> m_Colliders;  // enabled ones
  std::vector<Pair> m_Touching;
};

void RegisterPhysicsTypes(class TypeRegistry& r);

}  // namespace engine
