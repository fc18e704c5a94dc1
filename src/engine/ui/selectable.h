#pragma once
// Selectable: base of the interactive widgets. It tracks whether the pointer
// is over it, held down on it, and whether it is selected, and tints its
// target graphic for the resulting state (instantly).

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/event_interfaces.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  bool operator==(const ColorBlock&) const = default;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  bool interactable() const { return m_Interactable; }
  void SetInteractable(bool v);
  Graphic* targetGraphic() const { return m_TargetGraphic.Get(); }
  void SetTargetGraphic(Graphic* g);
  const ColorBlock& colors() const { return m_Colors; }
  void SetColors(const ColorBlock& c);
  SelectableTransition transition() const { return m_Transition; }
  void SetTransition(SelectableTransition t);

  // Interactable, and the component and its object are active.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  // Makes this the event system's selection.
  virtual void Select();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  bool m_Interactable = true;
  WeakRef<Graphic> m_TargetGraphic;
  ColorBlock m_Colors;
  SelectableTransition m_Transition = SelectableTransition::ColorTint;

 protected:
  bool isPointerInside() const { return m_PointerInside; }
  bool isPointerDown() const { return m_PointerDown; }
  bool hasSelection() const { return m_HasSelection; }
  void EvaluateAndTransition();
  virtual void DoStateTransition(SelectionState state);

 private:
  bool m_PointerInside = false;
  bool m_PointerDown = false;
  bool m_HasSelection = false;
};

}  // namespace engine
