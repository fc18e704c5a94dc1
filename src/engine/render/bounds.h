#pragma once
// Axis-aligned box in world space, as renderers report their extent.

#include <algorithm>

#include "engine/core/math.h"

namespace engine {

struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size

  static Bounds FromMinMax(Vec3 min, Vec3 max) {
    return {{(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2},
            {(max.x - min.x) / 2, (max.y - min.y) / 2, (max.z - min.z) / 2}};
  }
  Vec3 size() const { return extents * 2; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  bool Contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // Overlap in x and y only: sprites are flat.
  bool Intersects2D(const Rect& r) const {
    Vec3 lo = min(), hi = max();
    return hi.x >= r.x && lo.x <= r.xMax() && hi.y >= r.y && lo.y <= r.yMax();
  }
};

}  // namespace engine
