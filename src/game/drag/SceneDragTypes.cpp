/*
 * Registers the draggable component and the drop targets by name, with GnDopItemBase ahead of the
 * two types that name it as their base.
 */
#include "game/drag/SceneDragTypes.h"

#include <typeindex>

#include "engine/core/type_registry.h"
#include "game/drag/GnDopItemBase.h"
#include "game/drag/TransformDrag.h"

void RegisterSceneDragTypes(engine::TypeRegistry& r) {
  using engine::Component;
  // The registrations below use Component as their base, so the core types are added first if the
  // registry lacks it.
  if (!r.Find(std::type_index(typeid(Component)))) engine::RegisterCoreTypes(r);
  r.Register<TransformDrag, Component>("TransformDrag")
      .Field("isDropReback", &TransformDrag::isDropReback)
      .Field("bagItemID", &TransformDrag::bagItemID)
      .Method("Reback", &TransformDrag::Reback);
  r.Register<GnDopItemBase, Component>("GnDopItemBase");
  r.Register<GnDropItem, GnDopItemBase>("GnDropItem").Field("fsmName", &GnDropItem::fsmName);
  r.Register<GnDropItemExchange, GnDopItemBase>("GnDropItemExchange");
}
