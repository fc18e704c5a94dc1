#pragma once
// How the view moves between the stages of a level: stages lie side by side
// along x, `m_Interval` world units apart, and stage n is seen with the camera
// at x = m_Interval * (n - 1). The transition keeps the HUD's stage buttons
// and the level scripts' global stage variable in step with the current stage.

#include <cstdint>

#include "engine/core/game_object.h"

namespace engine {
class Camera;
class FsmVariable;
}  // namespace engine

class EXStageTransitionBase : public engine::Component {
 public:
  // Called once by the level scene at its start.
  void Init(std::int32_t stage, std::int32_t totalStage);
  // Moves to `stage` (clamped to 1..m_TotalStage); returns the current stage.
  std::int32_t Transform(std::int32_t stage);
  std::int32_t CurStage() const { return m_CurStage; }

  engine::WeakRef<engine::Camera> m_Camera;
  float m_Interval = 0;
  std::int32_t m_CurStage = 0;
  std::int32_t m_TotalStage = 0;
  // Null when the project defines no global "EXGlobalCurStage".
  engine::FsmVariable* m_GlobalCurStage = nullptr;

  static constexpr const char* kGlobalCurStage = "EXGlobalCurStage";

 protected:
  virtual void init() {}
  // True when the move is complete and the buttons may be updated now.
  virtual bool transformLogic() = 0;

  void updateCamera();
  void updateGUIStageBtn();
  void setCurStage(std::int32_t stage);
};
