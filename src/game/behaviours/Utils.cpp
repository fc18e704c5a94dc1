/*
 * Samples curves into point lists and converts number lists. Both curves step t from 0 towards 1
 * by adding 1/count, which fixes how densely they are sampled. The quadratic one closes with its
 * exact target, while the cubic one draws its own control points and logs them.
 */
#include "game/behaviours/Utils.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"

using engine::Vec3;

std::vector<float> Utils::ConvertToFloatArray(const std::vector<double>& array) const {
  std::vector<float> out;
  out.reserve(array.size());
  for (double d : array) out.push_back(static_cast<float>(d));
  return out;
}

std::vector<Vec3> Utils::GetBersaier2(int count, Vec3 _originPos, Vec3 _targetPos, Vec3 p) const {
  std::vector<Vec3> list;
  // A count below one would never let t reach 1.
  if (count < 1) return list;
  const float step = 1.0f / static_cast<float>(count);
  // A count of 4 gives t = 0, 0.25, 0.5 and 0.75, and the target makes five points. At 0.5 the
  // weights are 0.25 for the origin, 0.5 for p and 0.25 for the target.
  for (float t = 0; t < 1.0f; t += step) {
    const float u = 1.0f - t;
    const Vec3 b = _originPos * (u * u) + p * (2.0f * t * u) + _targetPos * (t * t);
    list.emplace_back(b.x, b.y, 0.0f);
  }
  list.push_back(_targetPos);
  return list;
}

Test::Test(int count, Vec3 _originPos, Vec3 _targetPos)
    : originPos(_originPos), targetPos(_targetPos), pointCount(count) {
  engine::Random& random = engine::Random::Current();
  const float d = (_originPos - _targetPos).Length();
  // This share splits the distance between the two control points: with d = 10 and r = 0.3, the
  // first lies 3 from the target and the second 7 from the origin.
  const float r = random.Range(0.0f, 0.6f);
  const int a = random.Range(0, 90);
  _mPoint1 = _targetPos + Vec3(d * r * std::cos(static_cast<float>(a)), d * r * std::sin(static_cast<float>(a)), 0);
  const int b = random.Range(0, 90);
  _mPoint2 = _originPos +
             Vec3(d * (1 - r) * std::sin(static_cast<float>(b)), d * (1 - r) * std::cos(static_cast<float>(b)), 0);
  if (count >= 1) {
    const float step = 1.0f / static_cast<float>(count);
    for (float t = 0; t < 1.0f; t += step) {
      const float u = 1.0f - t;
      posList.push_back(_targetPos * (u * u * u) + _mPoint1 * (3 * t * u * u) + _mPoint2 * (3 * t * t * u) +
                        _originPos * (t * t * t));
    }
  }
  engine::Log::Info(fmt::format("({}, {}, {})  ({}, {}, {})", _mPoint1.x, _mPoint1.y, _mPoint1.z, _mPoint2.x,
                                _mPoint2.y, _mPoint2.z));
}
