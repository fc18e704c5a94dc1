#pragma once
// Dragging scene objects themselves (as opposed to bag items): a draggable
// object (TransformDrag) hides while a sprite copy of it follows the finger
// in world space; on release, a drop target (GnDopItemBase) under the finger
// that accepts the object's item number receives it, and otherwise the object
// shows again where it was.
//
// GnDragManager holds the current drag and, as a scheduler entry, moves the
// copy every frame and ends the drag when the first touch ends. The drop
// target is the current raycast of the framework input module's pointer
// record for that finger.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "framework/Singleton.h"

namespace engine {
class Camera;
class GameObject;
class PointerEventData;
}  // namespace engine

class TransformDrag;

// One drag: the copy that follows the finger and the object it was lifted from.
class DragInfo {
 public:
  DragInfo() = default;
  DragInfo(engine::GameObject* copy, TransformDrag* drag);

  engine::WeakRef<engine::GameObject> go;
  engine::WeakRef<TransformDrag> transformDrag;

  // Puts the copy under the screen point `mousePosition` as `camera` sees it.
  void MovePosition(const engine::Camera* camera, engine::Vec2 mousePosition);
  // Ends the drag: a miss puts the object back; the copy goes either way.
  void OnDrop(bool isSuccess);
};

class GnDragManager : public Zarn::Singleton<GnDragManager> {
 public:
  // The sprite template of the lifted copy.
  static constexpr const char* kLiftedItemTemplatePath = "Prefabs/LiftedItem";

  std::optional<DragInfo> mDragInfo;

  // Registers the per-frame loop with the scheduler (default priority).
  void Init();
  void SetDragInfo(DragInfo dragInfo) { mDragInfo = std::move(dragInfo); }
  void ClearDargInfo() { mDragInfo.reset(); }
  // Whether the name of `go` is one of the UseTarget names of item `id`.
  static bool IsCanUse(std::int32_t id, const engine::GameObject* go);

  // The framework input module's pointer record of a finger, or null. Where
  // the module reads the mouse (a screen without touch), finger 0 is the left
  // button standing in for a finger, so its record is the mouse's.
  static engine::PointerEventData* PointerDataOf(int fingerId);
  // How messages name where a problem is: the current level, or the scene.
  static std::string LevelLabel();

 private:
  friend class Zarn::Singleton<GnDragManager>;
  GnDragManager() = default;

  void _onLoop(float dlt);
  void JudgeCollider(int fingerId);
};
