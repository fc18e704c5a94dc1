#pragma once
// One pooled scene object and whether it is handed out.

#include "engine/core/game_object.h"
#include "engine/core/template.h"

class PoolObjItem {
 public:
  // A new instance of the template, handed out at once. Throws
  // engine::LoadError for a malformed template.
  explicit PoolObjItem(const engine::Template& tpl);

  bool isUse = true;
  engine::WeakRef<engine::GameObject> go;

  bool IsCanUse() const { return !isUse; }
  void ExtractGo();
  void RecyleGo();
};
