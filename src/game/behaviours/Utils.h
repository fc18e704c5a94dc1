#pragma once
// Small helpers of the level behaviours: absolute values, number lists from
// the tuning tables, and the sampled curves the flights follow.

#include <vector>

#include "engine/core/math.h"
#include "framework/Singleton.h"

class Utils : public Zarn::Singleton<Utils> {
 public:
  float UtilsAbs(float para1) const { return para1 < 0 ? -para1 : para1; }
  // The same numbers, in the same order, in single precision.
  std::vector<float> ConvertToFloatArray(const std::vector<double>& array) const;
  // The quadratic curve from `_originPos` to `_targetPos` bent toward `p`.
  // t runs from 0 in steps of 1/count accumulated in single precision while
  // it stays below 1, so the sample count is not always `count` (41 for
  // 40); the curve points have z 0, and `_targetPos` itself, z included,
  // closes the list. Empty for a count below 1.
  std::vector<engine::Vec3> GetBersaier2(int count, engine::Vec3 _originPos, engine::Vec3 _targetPos,
                                         engine::Vec3 p) const;

 private:
  friend class Zarn::Singleton<Utils>;
  Utils() = default;
};

// A random cubic curve from a target back to an origin: two control points
// drawn from the engine's random source, then `count` samples as above
// (full 3D points, no end point appended).
class Test {
 public:
  std::vector<engine::Vec3> posList;
  engine::Vec3 _mPoint1;
  engine::Vec3 _mPoint2;
  engine::Vec3 originPos;
  engine::Vec3 targetPos;
  int pointCount = 0;

  Test() = default;
  Test(int count, engine::Vec3 _originPos, engine::Vec3 _targetPos);
};
