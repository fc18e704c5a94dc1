/*
 * Keeps the enabled colliders in a Box2D bounding-box tree and answers point hits and trigger
 * overlaps from it. A query first refreshes the cached world shapes and moves the changed tree
 * entries, then takes candidates by box and tests their exact shapes. Colliders join and leave
 * through OnEnable and OnDisable, and the number given on joining orders results that the tree
 * returns in no useful order. The trigger pass runs as an engine hook, compares this pass's
 * overlapping pairs with the previous ones, and calls components last, since such a call may
 * destroy or disable the objects involved.
 */
#include "engine/physics/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a. (0,0), (1,0), (0,1) gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Shoelace sum, with the last corner joined to the first; positive for counter-clockwise outlines.
// The unit square from (0,0) sums 0 + 1 + 1 + 0 and returns 1.
float SignedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

bool IsConvex(const std::vector<Vec2>& p) {
  // Counter-clockwise input: every turn is to the left.
  for (std::size_t i = 0; i < p.size(); ++i)
    if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0) return false;
  return true;
}

// Needs a, b, c counter-clockwise; points on an edge count as inside.
bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise polygon.
std::vector<std::array<Vec2, 3>> Triangulate(std::vector<Vec2> p) {
  std::vector<std::array<Vec2, 3>> tris;
  std::size_t guard = 0;
  while (p.size() > 3 && guard++ < 10000) {
    bool clipped = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
      Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
      // A reflex corner is no ear, and a straight one would give a triangle without area.
      if (Cross(a, b, c) <= 0) continue;
      bool inside = false;
      // The ear's own corners are skipped by value, so a repeated point does not block it.
      for (const Vec2& q : p)
        if (!(q == a) && !(q == b) && !(q == c) && PointInTriangle(q, a, b, c)) inside = true;
      if (inside) continue;
      tris.push_back({a, b, c});
      // Cutting off b joins a to c and changes the angles at both, so the scan starts again from
      // the first corner.
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not a simple polygon: keep what was found
  }
  if (p.size() == 3 && Cross(p[0], p[1], p[2]) > 0) tris.push_back({p[0], p[1], p[2]});
  return tris;
}

// Box2D asserts on outlines that weld down to fewer than three corners, so
// degenerate ones (tiny or collinear) are dropped here first.
std::unique_ptr<b2Shape> MakePolygon(const Vec2* pts, int n) {
  std::vector<Vec2> kept;
  for (int i = 0; i < n; ++i) {
    // Both sides are squared: a point is dropped when it lies within half of b2_linearSlop of one
    // already kept.
    bool close = std::any_of(kept.begin(), kept.end(), [&](const Vec2& k) {
      return (k - pts[i]).SqrLength() < 0.25f * b2_linearSlop * b2_linearSlop;
    });
    if (!close) kept.push_back(pts[i]);
  }
  // The area test catches corners that are distinct but lie on one line. The caller has to accept
  // null.
  if (kept.size() < 3 || std::fabs(SignedArea(kept)) < 1e-6f) return nullptr;
  std::vector<b2Vec2> v;
  for (const Vec2& k : kept) v.push_back(ToB2(k));
  auto shape = std::make_unique<b2PolygonShape>();
  // The count must not exceed b2_maxPolygonVertices; callers pass either a checked outline or a
  // triangle.
  shape->Set(v.data(), static_cast<int>(v.size()));
  return shape;
}

}  // namespace

// ---- colliders -----------------------------------------------------------------

namespace {

// Mixes the bit patterns of the shape fields, a word at a time (this runs
// for every collider on every query).
class Digest {
 public:
  // Works on bits, not values: 0 and -0 differ, which costs at most a needless rebuild, while an
  // unchanged NaN still matches itself.
  Digest& Add(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    m_Hash = (m_Hash ^ bits) * 0x9e3779b97f4a7c15ull;
    m_Hash ^= m_Hash >> 29;
    return *this;
  }
  Digest& Add(Vec2 v) { return Add(v.x).Add(v.y); }
  std::uint64_t value() const { return m_Hash; }

 private:
  std::uint64_t m_Hash = 0xcbf29ce484222325ull;
};

}  // namespace

// The shapes have the scale built in but not the position or angle, which xf supplies at test
// time. That is why a move needs only a new xf and box.
struct Collider2D::WorldShapes {
  b2Transform xf;
  std::vector<std::unique_ptr<b2Shape>> shapes;
  b2AABB box;  // exact, without the tree's margin
  // Rebuilt since the tree last saw the box (a rebuild may come from a
  // collider's own tests, outside the system's queries).
  bool boxChanged = true;
  bool built = false;
  Vec3 scale;  // the lossy scale the shapes were built for

  bool Contains(Vec2 p) const {
    if (p.x < box.lowerBound.x || p.x > box.upperBound.x || p.y < box.lowerBound.y || p.y > box.upperBound.y)
      return false;
    for (const auto& s : shapes)
      if (s->TestPoint(xf, ToB2(p))) return true;
    return false;
  }
};

Collider2D::Collider2D() = default;
Collider2D::~Collider2D() = default;

void Collider2D::OnEnable() { Physics2D::Of().Add(*this); }

void Collider2D::OnDisable() {
  if (Physics2D* p = Engine::Current().FindSystem<Physics2D>()) p->Remove(*this);
}

// The offset passes through the whole transform, so it turns and scales with the object. The angle
// is converted to radians for Box2D.
void Collider2D::WorldPose(float& x, float& y, float& angle, Vec3& scale) const {
  const Transform& t = transform();
  Vec3 pos = t.TransformPoint(Vec3{m_Offset.x, m_Offset.y, 0});
  x = pos.x;
  y = pos.y;
  angle = t.rotation() * kDeg2Rad;
  scale = t.lossyScale();
}

// Const because queries call it; it only touches the mutable cache. The first call always builds,
// later ones return early when offset, digest and matrix are all unchanged.
bool Collider2D::RefreshWorldShapes() const {
  if (!m_World) {
    m_World = std::make_unique<WorldShapes>();
    m_SeenTransform = &transform();
  } else if (m_SeenOffset == m_Offset && m_SeenDigest == ShapeDigest() &&
             std::memcmp(m_SeenMatrix.m, m_SeenTransform->localToWorldMatrix().m, sizeof(Matrix4::m)) == 0) {
    return false;
  }
  WorldShapes& w = *m_World;
  m_SeenMatrix = m_SeenTransform->localToWorldMatrix();
  m_SeenOffset = m_Offset;
  // Held in a local because m_SeenDigest must keep the old value until the rebuild test below has
  // compared the two.
  const std::uint64_t digest = ShapeDigest();
  float x, y, angle;
  Vec3 scale;
  WorldPose(x, y, angle, scale);
  w.xf.Set({x, y}, angle);
  // The shapes depend on the scale and the shape fields only; a collider that
  // was merely moved or turned keeps them.
  if (!w.built || digest != m_SeenDigest || !(scale == w.scale)) {
    w.shapes.clear();
    BuildShapes(scale, w.shapes);
    w.scale = scale;
    w.built = true;
  }
  m_SeenDigest = digest;
  w.boxChanged = true;
  // A collider without shapes keeps this single point as its box. Otherwise the first shape
  // replaces it, so that an outline spanning x 2 to 3 does not get a box reaching back to 0.
  w.box.lowerBound = w.box.upperBound = {x, y};
  for (std::size_t i = 0; i < w.shapes.size(); ++i) {
    b2AABB b;
    w.shapes[i]->ComputeAABB(&b, w.xf, 0);
    if (i == 0)
      w.box = b;
    else
      w.box.Combine(b);
  }
  return true;
}

// Refreshes on each access, so direct tests also work for a disabled collider that SyncTree does
// not visit.
const Collider2D::WorldShapes& Collider2D::worldShapes() const {
  RefreshWorldShapes();
  return *m_World;
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const { return worldShapes().Contains(worldPoint); }

// Layers and trigger flags play no part here. The zeros are child indices: polygons and circles
// have just one child.
bool Collider2D::Overlaps(const Collider2D& other) const {
  const WorldShapes& a = worldShapes();
  const WorldShapes& b = other.worldShapes();
  if (!b2TestOverlap(a.box, b.box)) return false;
  for (auto& s1 : a.shapes)
    for (auto& s2 : b.shapes)
      if (b2TestOverlap(s1.get(), 0, s2.get(), 0, a.xf, b.xf)) return true;
  return false;
}

Rect Collider2D::bounds() const {
  const b2AABB& box = worldShapes().box;
  return {box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x, box.upperBound.y - box.lowerBound.y};
}

std::uint64_t BoxCollider2D::ShapeDigest() const { return Digest().Add(m_Size).value(); }

std::uint64_t CircleCollider2D::ShapeDigest() const { return Digest().Add(m_Radius).value(); }

// The count goes in first so that the length of the list takes part as well as the coordinates.
std::uint64_t PolygonCollider2D::ShapeDigest() const {
  Digest d;
  d.Add(static_cast<float>(m_Points.size()));
  for (const Vec2& p : m_Points) d.Add(p);
  return d.value();
}

// The absolute value makes mirrored scales work: size 2 by 1 at scale (-3, 1) gives half extents 3
// and 0.5. A box thinner than the slop adds no shape and is never hit.
void BoxCollider2D::BuildShapes(Vec3 scale, std::vector<std::unique_ptr<b2Shape>>& out) const {
  float hx = std::fabs(m_Size.x * scale.x) / 2, hy = std::fabs(m_Size.y * scale.y) / 2;
  if (hx < b2_linearSlop || hy < b2_linearSlop) return;
  auto s = std::make_unique<b2PolygonShape>();
  s->SetAsBox(hx, hy);
  s->m_radius = 0;  // exact edges for hit tests
  out.push_back(std::move(s));
}

// A circle stays round under uneven scale and takes the larger factor: radius 0.5 at scale (2, -3)
// becomes 1.5.
void CircleCollider2D::BuildShapes(Vec3 scale, std::vector<std::unique_ptr<b2Shape>>& out) const {
  auto s = std::make_unique<b2CircleShape>();
  s->m_radius = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
  if (s->m_radius <= 0) return;
  out.push_back(std::move(s));
}

void PolygonCollider2D::BuildShapes(Vec3 scale, std::vector<std::unique_ptr<b2Shape>>& out) const {
  if (m_Points.size() < 3) return;
  std::vector<Vec2> p;
  p.reserve(m_Points.size());
  for (const Vec2& v : m_Points) p.push_back({v.x * scale.x, v.y * scale.y});
  // A scale mirrored on one axis flips the winding, and both IsConvex and Triangulate rely on
  // counter-clockwise order.
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  auto keep = [&](std::unique_ptr<b2Shape> s) {
    if (s) {
      s->m_radius = 0;
      out.push_back(std::move(s));
    }
  };
  // A convex outline with too many corners for one Box2D polygon is split into triangles too.
  if (p.size() <= b2_maxPolygonVertices && IsConvex(p)) {
    keep(MakePolygon(p.data(), static_cast<int>(p.size())));
    return;
  }
  for (auto& tri : Triangulate(p)) keep(MakePolygon(tri.data(), 3));
}

// ---- Physics2D ---------------------------------------------------------------------

namespace {

template <class F>
struct TreeQuery {
  const b2DynamicTree& tree;
  F& onProxy;
  bool QueryCallback(int32 proxyId) {
    onProxy(static_cast<Collider2D*>(tree.GetUserData(proxyId)));
    return true;
  }
};

// The tree stores boxes with a margin, so onProxy may receive colliders that miss the box; callers
// must test the exact shapes.
template <class F>
void QueryTree(const b2DynamicTree& tree, const b2AABB& box, F&& onProxy) {
  TreeQuery<F> q{tree, onProxy};
  tree.Query(&q, box);
}

}  // namespace

// The hook captures this, so the system must stay alive as long as the engine can run the phase.
Physics2D::Physics2D(Engine& engine) : m_Engine(engine), m_Tree(std::make_unique<b2DynamicTree>()) {
  engine.AddHook(Engine::Phase::Triggers, [this] { UpdateTriggers(); });
}

Physics2D::~Physics2D() = default;

Physics2D& Physics2D::Of() { return Engine::Current().GetSystem<Physics2D>(); }

void Physics2D::Add(Collider2D& c) {
  if (c.m_Proxy >= 0) return;
  // The first refresh creates m_World, whose box the next line needs.
  c.RefreshWorldShapes();
  c.m_Proxy = m_Tree->CreateProxy(c.m_World->box, &c);
  c.m_World->boxChanged = false;
  // Enabling again gives a new, higher number, so m_Colliders stays sorted by sequence.
  c.m_Sequence = m_NextSequence++;
  m_Colliders.push_back(&c);
}

// The tree and the list hold plain pointers, so a collider must leave both before it is freed. Its
// cached shapes remain for the next enable.
void Physics2D::Remove(Collider2D& c) {
  if (c.m_Proxy < 0) return;
  m_Tree->DestroyProxy(c.m_Proxy);
  c.m_Proxy = -1;
  std::erase(m_Colliders, &c);
}

void Physics2D::SyncTree() const {
  for (Collider2D* c : m_Colliders) {
    c->RefreshWorldShapes();
    Collider2D::WorldShapes& w = *c->m_World;
    // Tests the flag, not the result of the refresh: an earlier bounds() call may have done the
    // rebuild already, and the refresh above would then report no change.
    if (!w.boxChanged) continue;
    w.boxChanged = false;
    // No predicted displacement: objects here are placed, not simulated, and
    // a jump would otherwise stretch the entry far along its path.
    m_Tree->MoveProxy(c->m_Proxy, w.box, b2Vec2_zero);
  }
}

template <class F>
void Physics2D::QueryPoint(Vec2 worldPoint, int layerMask, F&& onHit) const {
  SyncTree();
  b2AABB box;
  box.lowerBound = box.upperBound = ToB2(worldPoint);
  QueryTree(*m_Tree, box, [&](Collider2D* c) {
    // Layer 3 passes when bit value 8 is set in the mask. m_World can be read directly because
    // SyncTree has just refreshed it.
    if ((layerMask & (1 << c->gameObject().layer())) && c->m_World->Contains(worldPoint)) onHit(c);
  });
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 worldPoint, int layerMask) const {
  std::vector<Collider2D*> hits;
  QueryPoint(worldPoint, layerMask, [&](Collider2D* c) { hits.push_back(c); });
  // The tree's order depends on its shape; hits keep the enable order.
  std::sort(hits.begin(), hits.end(),
            [](const Collider2D* a, const Collider2D* b) { return a->m_Sequence < b->m_Sequence; });
  return hits;
}

// Keeps the lowest sequence while searching, which gives the first element of OverlapPointAll
// without a list or a sort.
Collider2D* Physics2D::OverlapPoint(Vec2 worldPoint, int layerMask) const {
  Collider2D* first = nullptr;
  QueryPoint(worldPoint, layerMask, [&](Collider2D* c) {
    if (!first || c->m_Sequence < first->m_Sequence) first = c;
  });
  return first;
}

std::vector<Collider2D*> Physics2D::RaycastScreenPoint(const Camera& camera, Vec2 screenPoint, int layerMask) const {
  Vec3 world = camera.ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
  std::vector<Collider2D*> hits = OverlapPointAll(world.xy(), layerMask & camera.cullingMask());
  struct Key {
    int layer, order;
    float z;
  };
  // An object without a sprite renderer ranks as layer 0, order 0.
  auto key = [](Collider2D* c) {
    const SpriteRenderer* r = c->gameObject().GetComponent<SpriteRenderer>();
    return Key{r ? r->sortingLayerID() : 0, r ? r->sortingOrder() : 0, c->transform().position().z};
  };
  // Higher layer wins, then higher order, then smaller z: order 5 at z 3 comes before order 2 at z
  // -1 in the same layer. The stable sort leaves full ties in enable order.
  std::stable_sort(hits.begin(), hits.end(), [&](Collider2D* a, Collider2D* b) {
    Key ka = key(a), kb = key(b);
    if (ka.layer != kb.layer) return ka.layer > kb.layer;
    if (ka.order != kb.order) return ka.order > kb.order;
    return ka.z < kb.z;
  });
  return hits;
}

void Physics2D::UpdateTriggers() {
  // Overlap state of this frame, for pairs with at least one trigger: each
  // trigger looks for what its box meets in the tree.
  SyncTree();
  struct Found {
    Collider2D* a;
    Collider2D* b;
    std::uint64_t first, second;  // enable order of the two, for a stable report order
  };
  std::vector<Found> found;
  for (Collider2D* a : m_Colliders) {
    if (!a->m_IsTrigger) continue;
    QueryTree(*m_Tree, a->m_World->box, [&](Collider2D* b) {
      // Colliders on the same object never form a pair.
      if (b == a || &a->gameObject() == &b->gameObject()) return;
      if (b->m_IsTrigger && b->m_Sequence < a->m_Sequence) return;  // that trigger's own search finds the pair
      if (!a->Overlaps(*b)) return;
      // Ordering the two pointers gives a pair the same form whichever side found it, so it can be
      // matched with the previous pass.
      found.push_back({std::min(a, b), std::max(a, b), std::min(a->m_Sequence, b->m_Sequence),
                       std::max(a->m_Sequence, b->m_Sequence)});
    });
  }
  std::sort(found.begin(), found.end(),
            [](const Found& x, const Found& y) { return std::tie(x.first, x.second) < std::tie(y.first, y.second); });
  std::vector<std::pair<Collider2D*, Collider2D*>> now;
  now.reserve(found.size());
  for (const Found& f : found) now.emplace_back(f.a, f.b);

  auto has = [](const auto& list, const Collider2D* a, const Collider2D* b) {
    for (const auto& p : list)
      if (p.first == a && p.second == b) return true;
    return false;
  };
  // Weak references, because a handler called for one pair may destroy a collider of a later one.
  std::vector<std::pair<WeakRef<Collider2D>, WeakRef<Collider2D>>> entered, exited;
  for (const Pair& p : m_Touching) {
    // A pair whose collider was destroyed or disabled ends without a call.
    if (!p.a || !p.b || !p.a->IsActiveAndEnabled() || !p.b->IsActiveAndEnabled()) continue;
    // The plain pointers serve only as identity; the weak references above have shown that both
    // colliders still exist.
    if (!has(now, p.pa, p.pb)) exited.emplace_back(p.a, p.b);
  }
  std::vector<Pair> next;
  for (auto& [a, b] : now) {
    // A new collider may reuse the address of a destroyed one. The old pair's weak references are
    // then empty, so the new pair still counts as entered.
    bool was = std::any_of(m_Touching.begin(), m_Touching.end(),
                           [&](const Pair& p) { return p.pa == a && p.pb == b && p.a && p.b; });
    if (!was) entered.emplace_back(a, b);
    next.push_back({a, b, a, b});
  }
  // Stored before any handler runs, so what handlers move or destroy is compared with this state
  // in the next pass.
  m_Touching = std::move(next);

  auto notify = [](WeakRef<Collider2D>& self, WeakRef<Collider2D>& other, bool enter) {
    if (!self || !other) return;
    // Copied first, since a handler may add or remove components while the loop runs.
    std::vector<Component*> comps;
    for (auto& c : self->gameObject().components()) comps.push_back(c.get());
    std::vector<WeakRef<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs) {
      Component* c = r.Get();
      // Checked again before each call: an earlier handler may have destroyed or disabled this
      // component, or destroyed the other collider.
      if (!c || !c->IsActiveAndEnabled() || !other) continue;
      if (enter)
        c->OnTriggerEnter2D(*other);
      else
        c->OnTriggerExit2D(*other);
    }
  };
  // All exits go out before the first enter, so an object passing from one trigger into another
  // leaves the old one first.
  for (auto& [a, b] : exited) {
    notify(a, b, false);
    notify(b, a, false);
  }
  for (auto& [a, b] : entered) {
    notify(a, b, true);
    notify(b, a, true);
  }
}

// The fields are bound straight to the public members, without setters; the digest and offset
// comparisons pick up shape values written this way at the next refresh.
void RegisterPhysicsTypes(TypeRegistry& r) {
  r.Register<Collider2D, Component>("Collider2D")
      .Field("isTrigger", &Collider2D::m_IsTrigger)
      .Field("offset", &Collider2D::m_Offset);
  r.Register<BoxCollider2D, Collider2D>("BoxCollider2D").Field("size", &BoxCollider2D::m_Size);
  r.Register<CircleCollider2D, Collider2D>("CircleCollider2D").Field("radius", &CircleCollider2D::m_Radius);
  r.Register<PolygonCollider2D, Collider2D>("PolygonCollider2D").Field("points", &PolygonCollider2D::m_Points);
}

}  // namespace engine
