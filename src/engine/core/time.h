#pragma once
// Frame time of the current engine.

#include <cstdint>

namespace engine {

class Time {
 public:
  static float deltaTime();             // scaled delta of this frame, seconds
  static float unscaledDeltaTime();
  static float time();                  // scaled time since start-up at the start of this frame
  static float unscaledTime();
  static float realtimeSinceStartup();  // wall clock, independent of frames
  static std::uint64_t frameCount();    // 1 in the first frame
  static float timeScale();
  static void SetTimeScale(float scale);
};

}  // namespace engine
