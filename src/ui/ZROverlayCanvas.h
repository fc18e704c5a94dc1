#pragma once
// Overlays drawn above the shared UI canvas (the vignette, the desktop's
// dialogs and simulated ads): a screen-space overlay canvas in the shared
// UI's sorting layer, and centred, non-hit-testing labels on it.

#include <string>

#include "engine/core/math.h"

namespace engine {
class Canvas;
class RectTransform;
class Text;
}  // namespace engine

namespace Zarn {

// Adds to `root` an overlay canvas in the shared UI's sorting layer at `order`.
engine::Canvas& AddOverlayCanvas(engine::RectTransform& root, int order);

// A centred label that never takes pointer hits.
engine::Text& AddOverlayLabel(engine::RectTransform& rt, const std::string& text, int size, engine::Color colour);

}  // namespace Zarn
