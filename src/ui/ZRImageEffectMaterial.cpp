#include "ui/ZRImageEffectMaterial.h"

#include <mutex>
#include <unordered_map>

namespace Zarn::ImageEffect {

int ZRImageEffectMaterial::PropertyToID(std::string_view name) {
  static std::mutex mutex;
  static std::unordered_map<std::string, int> ids;
  std::lock_guard lock(mutex);
  auto [it, added] = ids.try_emplace(std::string(name), static_cast<int>(ids.size()) + 1);
  return it->second;
}

Vec4 ZRImageEffectMaterial::GetVector(int id) const {
  auto it = m_Vectors.find(id);
  return it == m_Vectors.end() ? Vec4{} : it->second;
}

engine::Color ZRImageEffectMaterial::GetColor(int id) const {
  Vec4 v = GetVector(id);
  return {v.x, v.y, v.z, v.w};
}

}  // namespace Zarn::ImageEffect
