#include "ui/ZRCanvasMatch.h"

#include "engine/core/log.h"
#include "engine/ui/canvas_scaler.h"
#include "framework/ZRDirector.h"

namespace Zarn {

void ZRCanvasMatch::OnStart() {
  auto* scaler = gameObject().GetComponent<engine::CanvasScaler>();
  if (!scaler) {
    engine::Log::Errorf("ZRCanvasMatch on '{}': the object has no CanvasScaler", gameObject().name());
    return;
  }
  ZRDirector* director = ZRDirector::SP();
  if (!director) {
    engine::Log::Errorf("ZRCanvasMatch on '{}': the director has not booted; the canvas scaler keeps its settings",
                        gameObject().name());
    return;
  }
  scaler->SetUiScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
  scaler->SetScreenMatchMode(engine::ScreenMatchMode::MatchWidthOrHeight);
  scaler->SetReferenceResolution(director->EngineConfig().ReferenceResolution());
  scaler->SetMatchWidthOrHeight(director->MatchWidthOrHeight());
}

}  // namespace Zarn
