#include "engine/ui/event_data.h"

#include "engine/ui/event_system.h"
#include "engine/ui/raycaster.h"

namespace engine {

BaseInputModule* BaseEventData::currentInputModule() const {
  return m_EventSystem ? m_EventSystem->currentInputModule() : nullptr;
}

GameObject* BaseEventData::selectedObject() const {
  return m_EventSystem ? m_EventSystem->currentSelectedGameObject() : nullptr;
}

void BaseEventData::SetSelectedObject(GameObject* go) {
  if (m_EventSystem) m_EventSystem->SetSelectedGameObject(go, *this);
}

void PointerEventData::SetPointerPress(GameObject* go) {
  if (m_PointerPress == go) return;
  lastPress = m_PointerPress;
  m_PointerPress = go;
}

const Camera* PointerEventData::enterEventCamera() const {
  BaseRaycaster* m = pointerCurrentRaycast.module.Get();
  return m ? m->eventCamera() : nullptr;
}

const Camera* PointerEventData::pressEventCamera() const {
  BaseRaycaster* m = pointerPressRaycast.module.Get();
  return m ? m->eventCamera() : nullptr;
}

}  // namespace engine
