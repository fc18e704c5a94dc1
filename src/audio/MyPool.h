#pragma once
// The reusable objects made from one template, in creation order.

#include <memory>
#include <string>
#include <vector>

#include "audio/PoolObjItem.h"
#include "engine/core/template.h"

class MyPool {
 public:
  MyPool(std::string name, std::shared_ptr<const engine::Template> go);

  std::string name;
  std::shared_ptr<const engine::Template> go;
  std::vector<PoolObjItem> list;

  // The first free object in creation order, reactivated; a new one when all
  // are handed out. nullptr (reported) when the template cannot be built.
  engine::GameObject* ExtractGo();
  // Takes the object back (deactivated) if this pool made it.
  bool RecyleGo(engine::GameObject* obj);
};
