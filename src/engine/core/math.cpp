#include "engine/core/math.h"

#include "engine/core/json_text.h"

#include <nlohmann/json.hpp>

namespace engine {

Matrix4 Matrix4::TRS(Vec3 t, float rotationZDegrees, Vec3 s) {
  Matrix4 r;
  float rad = rotationZDegrees * kDeg2Rad;
  float c = std::cos(rad), sn = std::sin(rad);
  r.m[0] = c * s.x;
  r.m[1] = sn * s.x;
  r.m[4] = -sn * s.y;
  r.m[5] = c * s.y;
  r.m[10] = s.z;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * o.m[col * 4 + k];
      r.m[col * 4 + row] = v;
    }
  return r;
}

Vec3 Matrix4::MultiplyPoint(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Matrix4::MultiplyVector(Vec3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4 Matrix4::InverseAffine() const {
  // Inverse of the upper 3x3 by cofactors, then the translation.
  const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
  float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  Matrix4 r;
  if (std::fabs(det) < 1e-12f) return r;
  float inv = 1.0f / det;
  r.m[0] = (e * i - f * h) * inv;
  r.m[4] = (c * h - b * i) * inv;
  r.m[8] = (b * f - c * e) * inv;
  r.m[1] = (f * g - d * i) * inv;
  r.m[5] = (a * i - c * g) * inv;
  r.m[9] = (c * d - a * f) * inv;
  r.m[2] = (d * h - e * g) * inv;
  r.m[6] = (b * g - a * h) * inv;
  r.m[10] = (a * e - b * d) * inv;
  Vec3 t = r.MultiplyVector({m[12], m[13], m[14]});
  r.m[12] = -t.x;
  r.m[13] = -t.y;
  r.m[14] = -t.z;
  return r;
}

namespace {
float Num(const nlohmann::json& j, std::size_t i, float fallback) {
  return i < j.size() ? JsonToFloat(j[i]) : fallback;
}
float Key(const nlohmann::json& j, const char* k, float fallback) {
  return j.contains(k) ? JsonToFloat(j[k]) : fallback;
}
}  // namespace

// Vectors are written as arrays [x, y(, z)] or objects {"x":..,"y":..}.
void to_json(nlohmann::json& j, const Vec2& v) { j = nlohmann::json::array({v.x, v.y}); }
void from_json(const nlohmann::json& j, Vec2& v) {
  if (j.is_array()) v = {Num(j, 0, 0), Num(j, 1, 0)};
  else if (j.is_object()) v = {Key(j, "x", 0), Key(j, "y", 0)};
  else throw nlohmann::json::type_error::create(302, "a vector must be an array or an object", &j);
}
void to_json(nlohmann::json& j, const Vec3& v) { j = nlohmann::json::array({v.x, v.y, v.z}); }
void from_json(const nlohmann::json& j, Vec3& v) {
  if (j.is_array()) v = {Num(j, 0, 0), Num(j, 1, 0), Num(j, 2, 0)};
  else if (j.is_object()) v = {Key(j, "x", 0), Key(j, "y", 0), Key(j, "z", 0)};
  else throw nlohmann::json::type_error::create(302, "a vector must be an array or an object", &j);
}
// Colours: [r, g, b(, a)] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
void to_json(nlohmann::json& j, const Color& c) { j = nlohmann::json::array({c.r, c.g, c.b, c.a}); }
void from_json(const nlohmann::json& j, Color& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8)
      throw nlohmann::json::type_error::create(302, "a colour text must be #RRGGBB or #RRGGBBAA", &j);
    auto byte = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    c = {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
  } else if (j.is_array()) {
    c = {Num(j, 0, 1), Num(j, 1, 1), Num(j, 2, 1), Num(j, 3, 1)};
  } else if (j.is_object()) {
    c = {Key(j, "r", 1), Key(j, "g", 1), Key(j, "b", 1), Key(j, "a", 1)};
  } else {
    throw nlohmann::json::type_error::create(302, "a colour must be an array, an object or #RRGGBB", &j);
  }
}
void to_json(nlohmann::json& j, const Rect& r) { j = nlohmann::json::array({r.x, r.y, r.width, r.height}); }
void from_json(const nlohmann::json& j, Rect& r) {
  if (j.is_array()) r = {Num(j, 0, 0), Num(j, 1, 0), Num(j, 2, 0), Num(j, 3, 0)};
  else if (j.is_object()) r = {Key(j, "x", 0), Key(j, "y", 0), Key(j, "width", 0), Key(j, "height", 0)};
  else throw nlohmann::json::type_error::create(302, "a rect must be an array or an object", &j);
}

}  // namespace engine
