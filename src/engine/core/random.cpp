#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace engine {

Random::Random() : Random(SystemSeed()) { m_Fixed = false; }

Random::Random(std::uint32_t seed) { Seed(seed); }

Random::Random(Engine& /*engine*/) : Random() {}

Random& Random::Of(Engine& engine) { return engine.GetSystem<Random>(); }

Random& Random::Current() {
  if (Engine* engine = Engine::TryCurrent()) return Of(*engine);
  static Random fallback;
  return fallback;
}

std::uint32_t Random::SystemSeed() {
  std::random_device device;
  return device();
}

void Random::Seed(std::uint32_t seed) {
  m_Generator.seed(seed);
  m_Seed = seed;
  m_Fixed = true;
  m_Draws = 0;
}

std::uint32_t Random::NextUInt() {
  ++m_Draws;
  return static_cast<std::uint32_t>(m_Generator());
}

std::uint32_t Random::Below(std::uint32_t bound) {
  // Rejects the top values that would make the low residues more likely.
  const std::uint32_t limit = max() - (max() % bound + 1) % bound;
  for (;;) {
    const std::uint32_t v = NextUInt();
    if (v <= limit) return v % bound;
  }
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + Below(span));
}

int Random::Between(int minInclusive, int maxInclusive) {
  if (maxInclusive < minInclusive) return minInclusive;
  const std::int64_t span = static_cast<std::int64_t>(maxInclusive) - minInclusive + 1;
  // The whole int range has 2^32 values: any draw is uniform over it.
  const std::int64_t offset = span > max() ? NextUInt() : Below(static_cast<std::uint32_t>(span));
  return static_cast<int>(minInclusive + offset);
}

std::size_t Random::Index(std::size_t count) {
  if (count == 0) return 0;
  if (count > max()) return static_cast<std::size_t>(NextUInt());
  return Below(static_cast<std::uint32_t>(count));
}

float Random::Value() {
  // 24 bits: every result is exact in a float, and both ends are reachable.
  return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
