#pragma once
// The one source of random draws of the engine and everything above it: the
// random state actions, the framework's random helpers, the level behaviours.
// Each engine owns one (Random::Of(engine), or Random::Current() for the
// current engine), seeded from the system when it is made. Fixing the seed
// (`zarn --seed N`, a replay's "seed") makes a run draw the same numbers
// every time and on every machine: the generator is the standard 32-bit
// Mersenne Twister, whose output the C++ standard fixes, and the ranges are
// cut from it here rather than by the standard library's distributions,
// whose algorithms differ between library implementations.
//
// Main thread only, like everything that draws from it.

#include <cstdint>
#include <limits>
#include <random>

namespace engine {

class Engine;

class Random {
 public:
  // Seeded from the system's random source.
  Random();
  explicit Random(std::uint32_t seed);
  // The engine system constructor (Engine::GetSystem).
  explicit Random(Engine& engine);

  // The random source of an engine, made on first use.
  static Random& Of(Engine& engine);
  // The current engine's source; without a current engine (tools, plain unit
  // tests) a process-wide one.
  static Random& Current();
  // A seed from the operating system's random source.
  static std::uint32_t SystemSeed();

  // Restarts the sequence; the same seed gives the same draws from here on.
  void Seed(std::uint32_t seed);
  std::uint32_t seed() const { return m_Seed; }
  // Whether the seed was given (Seed or the seeding constructor) rather than
  // taken from the system: a run that is meant to repeat itself.
  bool seeded() const { return m_Fixed; }
  // Draws made since the last seeding, for diagnostics and tests.
  std::uint64_t draws() const { return m_Draws; }

  std::uint32_t NextUInt();
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform in [minInclusive, maxInclusive]; minInclusive when the range is empty.
  int Between(int minInclusive, int maxInclusive);
  // Uniform in [0, count); 0 when count is 0.
  std::size_t Index(std::size_t count);
  // Uniform in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // Uniform in [0, 1].
  float Value();

  // A uniform random bit generator, so that the standard algorithms
  // (std::shuffle, ...) can draw from this source too.
  using result_type = std::uint32_t;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
  result_type operator()() { return NextUInt(); }

 private:
  // Uniform in [0, bound) without the bias of a plain modulo.
  std::uint32_t Below(std::uint32_t bound);

  std::mt19937 m_Generator;
  std::uint32_t m_Seed = 0;
  bool m_Fixed = false;
  std::uint64_t m_Draws = 0;
};

}  // namespace engine
