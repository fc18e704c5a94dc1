#include "ui/drag/DragRegistration.h"

#include "engine/core/type_registry.h"
#include "ui/drag/DragComponent.h"
#include "ui/drag/DragEntryComponent.h"
#include "ui/drag/DropComponent.h"

namespace Zarn {

void RegisterDragTypes(engine::TypeRegistry& r) {
  r.Register<DragComponent, engine::Component>("DragComponent", "Zarn");
  r.Register<ScrollRectDragComponent, DragComponent>("ScrollRectDragComponent", "Zarn")
      .Field("m_Threshold", &ScrollRectDragComponent::m_Threshold);
  r.Register<DragEntryComponent, engine::Component>("DragEntryComponent", "Zarn");
  r.Register<UIDragEntry, DragEntryComponent>("UIDragEntry", "Zarn");
  r.Register<DropComponent, engine::Component>("DropComponent", "Zarn");
}

}  // namespace Zarn
