#pragma once
// A headless engine with the UI and event types registered, an event system,
// canvases and scene objects to point at, and handlers that write what they
// receive into one shared log ("Name.Kind").

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics2d.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/image.h"
#include "engine/ui/input_module.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/ui_event_types.h"
#include "ui_fixture.h"

namespace ui_testing {

using EventLog = std::vector<std::string>;

class LoggingHandler : public engine::Component {
 public:
  EventLog* log = nullptr;
  std::vector<engine::PointerEventData> received;  // copies, for field checks

 protected:
  void Write(const char* kind, engine::PointerEventData* data = nullptr) {
    if (log) log->push_back(name() + "." + kind);
    if (data) received.push_back(*data);
  }
};

// Every pointer event kind.
class PointerLogger : public LoggingHandler,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerClickHandler {
 public:
  void OnPointerEnter(engine::PointerEventData& d) override { Write("Enter", &d); }
  void OnPointerExit(engine::PointerEventData& d) override { Write("Exit", &d); }
  void OnPointerDown(engine::PointerEventData& d) override { Write("Down", &d); }
  void OnPointerUp(engine::PointerEventData& d) override { Write("Up", &d); }
  void OnPointerClick(engine::PointerEventData& d) override { Write("Click", &d); }
};

class ClickLogger : public LoggingHandler, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData& d) override { Write("Click", &d); }
};

class DragLogger : public LoggingHandler,
                   public engine::IInitializePotentialDragHandler,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
 public:
  void OnInitializePotentialDrag(engine::PointerEventData& d) override { Write("InitDrag", &d); }
  void OnBeginDrag(engine::PointerEventData& d) override { Write("BeginDrag", &d); }
  void OnDrag(engine::PointerEventData& d) override { Write("Drag", &d); }
  void OnEndDrag(engine::PointerEventData& d) override { Write("EndDrag", &d); }
};

class DropLogger : public LoggingHandler, public engine::IDropHandler {
 public:
  void OnDrop(engine::PointerEventData& d) override { Write("Drop", &d); }
};

// Holds the log ahead of the engine, so handlers that run while the engine
// shuts down (exit events of the module's deactivation) still have it.
struct EventLogHolder {
  EventLog log;
};

class EventTest : public EventLogHolder, public UiTest {
 protected:
  explicit EventTest(testing_support::TestHostOptions o = {}) : UiTest(o) {
    engine::RegisterUiEventTypes(engine::TypeRegistry::Global());
    input().SetTouchSupported(true);
  }

  engine::Input& input() { return host.engine().input(); }

  // An event system with the module T (the stock pointer module by default).
  template <class T = engine::PointerInputModule>
  T& MakeEventSystem() {
    auto* go = engine::GameObject::Create("EventSystem");
    return go->AddComponent<T>();
  }

  // An overlay canvas (screen pixels = canvas units) with a graphic raycaster.
  engine::Canvas& MakeUiCanvas(const char* name = "Canvas") {
    engine::Canvas& c = MakeCanvas(name);
    c.gameObject().AddComponent<engine::GraphicRaycaster>();
    return c;
  }

  // An image centred at screen point `centre` of an overlay canvas.
  engine::Image& MakeImage(const char* name, engine::Transform& parent, engine::Vec2 centre,
                           engine::Vec2 size = {100, 100}) {
    engine::RectTransform& rt = engine::CreateUiObject(name, &parent);
    rt.SetSizeDelta(size);
    engine::Vec3 corners[4];
    auto* parentRect = dynamic_cast<engine::RectTransform*>(&parent);
    parentRect->GetWorldCorners(corners);
    engine::Vec2 parentCentre = ((corners[0] + corners[2]) * 0.5f).xy();
    rt.SetAnchoredPosition(centre - parentCentre);
    return rt.gameObject().AddComponent<engine::Image>();
  }

  // A scene object with a box collider of `size` world units at `position`.
  engine::GameObject& MakeSceneObject(const char* name, engine::Vec3 position, engine::Vec2 size = {1, 1},
                                      engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, parent);
    go->transform().SetPosition(position);
    go->AddComponent<engine::BoxCollider2D>().m_Size = size;
    return *go;
  }

  template <class T>
  T& Log(engine::GameObject& go) {
    T& h = go.AddComponent<T>();
    h.log = &log;
    return h;
  }

  // Frames with a finger: down in one, up in the next.
  void Tap(engine::Vec2 p, int finger = 0) {
    host.TouchDown(finger, p);
    host.Step();
    host.TouchUp(finger, p);
    host.Step();
  }
};

}  // namespace ui_testing
