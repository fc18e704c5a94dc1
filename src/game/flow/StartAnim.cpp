/*
 * Leaves the opening animation by loading the stage scene directly.
 */
#include "game/flow/StartAnim.h"

#include "game/flow/FlowScenes.h"

void StartAnim::LoadToScene() { flow_detail::LoadScene(flow_detail::kStageScene); }
