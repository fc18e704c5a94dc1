#pragma once
// Pools of reusable scene objects by template name, so that level spawners
// take objects and give them back instead of creating and destroying them.

#include <map>
#include <string>

#include "audio/MyPool.h"
#include "framework/Singleton.h"

class PoolManager : public Zarn::Singleton<PoolManager> {
 public:
  // Resource folder of the pooled templates; names are relative to it.
  std::string path = "Prefabs/Pool/";
  std::map<std::string, MyPool> pools;

  // An object made from the template `path` + `name`, from its pool. nullptr
  // (reported) when the template is missing or malformed.
  engine::GameObject* ExtractGo(const std::string& name);
  // Gives an object back to the pool that made it; others are ignored.
  void RecyleGo(engine::GameObject* go);
  // Forgets every pool and object; the objects go with their scene.
  void DesAll();
};
