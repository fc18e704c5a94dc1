#pragma once
// 2D colliders for pointer hit tests and trigger notifications, on Box2D's
// collision layer only (shapes and overlap tests; no rigid-body dynamics).
//
// A collider takes its object's world position, rotation and scale. Each
// frame, before the starts, the trigger pass compares which colliders
// overlap (pairs with at least one trigger) with the previous frame and
// calls OnTriggerEnter2D / OnTriggerExit2D on the components of both objects.
//
// Enabled colliders sit in a bounding-box tree (Box2D's dynamic tree) that
// point tests, the screen raycast and the trigger pass search first. Their
// world shapes are cached; every query first rebuilds the shapes (and moves
// the tree entry) of the colliders whose world matrix or shape fields
// changed since the last query, so a collider moved a moment ago is found
// where it is now.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

class b2Shape;
class b2DynamicTree;

namespace engine {

class Engine;
class Camera;

class Collider2D : public Component {
 public:
  Collider2D();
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
  // A digest of the subclass's shape fields: they are public, so an edit is
  // noticed by comparing digests rather than through a setter.
  virtual std::uint64_t ShapeDigest() const { return 0; }

 private:
  friend class Physics2D;
  struct WorldShapes;
  void WorldPose(float& x, float& y, float& angle, Vec3& scale) const;
  // Rebuilds the cached world shapes when the world matrix, the offset or the
  // shape fields changed; returns whether it did.
  bool RefreshWorldShapes() const;
  const WorldShapes& worldShapes() const;

  mutable std::unique_ptr<WorldShapes> m_World;
  // What the cached shapes were built from, kept here rather than with the
  // shapes: every query compares them for every collider.
  mutable const Transform* m_SeenTransform = nullptr;
  mutable Matrix4 m_SeenMatrix;
  mutable Vec2 m_SeenOffset;
  mutable std::uint64_t m_SeenDigest = 0;
  int m_Proxy = -1;              // tree entry while enabled
  std::uint64_t m_Sequence = 0;  // enable order, which orders hits of equal rank
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 m_Size{1, 1};

 protected:
  void BuildShapes(Vec3 scale, std::vector<std::unique_ptr<b2Shape>>& out) const override;
  std::uint64_t ShapeDigest() const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float m_Radius = 0.5f;

 protected:
  void BuildShapes(Vec3 scale, std::vector<std::unique_ptr<b2Shape>>& out) const override;
  std::uint64_t ShapeDigest() const override;
};

// Points in order (either winding). Convex outlines of up to 8 points are one
// shape; other outlines are split into triangles.
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec2> m_Points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

 protected:
  void BuildShapes(Vec3 scale, std::vector<std::unique_ptr<b2Shape>>& out) const override;
  std::uint64_t ShapeDigest() const override;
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
  void Add(Collider2D& c);
  void Remove(Collider2D& c);
  // Brings the tree up to date with colliders that moved or changed shape:
  // once a frame for shape fields, and again within the frame only when some
  // transform changed, so repeated queries of a still frame cost a tree walk.
  void SyncTree() const;
  template <class F>
  void QueryPoint(Vec2 worldPoint, int layerMask, F&& onHit) const;

  Engine& m_Engine;
  std::vector<Collider2D*> m_Colliders;  // enabled ones, in enable order
  std::vector<Pair> m_Touching;
  std::unique_ptr<b2DynamicTree> m_Tree;
  std::uint64_t m_NextSequence = 1;
  mutable std::uint64_t m_SyncedFrame = ~std::uint64_t{0};
  mutable std::uint64_t m_SyncedChanges = ~std::uint64_t{0};
};

void RegisterPhysicsTypes(class TypeRegistry& r);

}  // namespace engine
