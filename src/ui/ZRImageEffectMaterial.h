#pragma once
// The material of a camera image effect: a shader name and vector
// properties keyed by property ids. Ids come from PropertyToID, one per
// name for the whole run, so effects look them up once and keep them.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace Zarn::ImageEffect {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

class ZRImageEffectMaterial {
 public:
  explicit ZRImageEffectMaterial(std::string shader) : m_Shader(std::move(shader)) {}

  static int PropertyToID(std::string_view name);

  const std::string& shader() const { return m_Shader; }
  void SetVector(int id, Vec4 v) { m_Vectors[id] = v; }
  void SetColor(int id, engine::Color c) { m_Vectors[id] = {c.r, c.g, c.b, c.a}; }
  // Zero for a property never set.
  Vec4 GetVector(int id) const;
  engine::Color GetColor(int id) const;
  bool HasProperty(int id) const { return m_Vectors.contains(id); }

 private:
  std::string m_Shader;
  std::map<int, Vec4> m_Vectors;
};

}  // namespace Zarn::ImageEffect
