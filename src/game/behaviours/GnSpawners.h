#pragma once
// Timed spawning. The runner's wave spawner takes pooled objects from three
// template groups by spawn count, puts scrolled objects in front once they
// pass a reference height and gives them back to the pool below the
// screen; the barrier spawner shows one of several fixed barriers at a
// time, never the same one twice in a row. Draws come from the engine's
// random source, so a seeded run repeats them.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class SpriteRenderer;
class StateMachine;
}  // namespace engine

// Pooled objects under a parent, at the top of the track.
class GnSpawner {
 public:
  static constexpr float kSpawnY = 8.45f;

  engine::GameObject* Spawner(const std::string& name, engine::Transform* parentTrans);
  void Recyle(engine::GameObject* go);
};

// Draw order of an object and its children: ChangeOder puts every renderer
// at `targetOder`, ResetOder gives each its remembered order back.
class GnSetSortingOder : public engine::Component {
 public:
  int targetOder = 20;
  std::vector<int> originOders;
  std::vector<engine::WeakRef<engine::SpriteRenderer>> render;

  void OnCreate() override;
  void ChangeOder();
  void ResetOder();
};

class GnSpawnerManager : public engine::Component {
 public:
  // Below this world y a spawned object goes back to the pool.
  static constexpr float kRecycleY = -6.45f;
  static constexpr float kCleanUpInterval = 0.3f;

  int spawnCountMax = 1;
  engine::WeakRef<engine::Transform> parentTrans;
  engine::WeakRef<engine::Transform> nanzhuTrans;
  // Template names (under the pool's folder): spawns 1-2, 3-9, 10 and on.
  std::vector<std::string> formatCJ;
  std::vector<std::string> formatZJ;
  std::vector<std::string> formatGJ;
  GnSpawner gs;
  bool isRun = false;
  float offsetTime = 0;
  float timer = 0;
  int spawnerCount = 0;

  void OnCreate() override;
  void Update(float dt) override;
  void OnDestroy() override;
  void StartRunFunc();
  void StopRunFunc() { isRun = false; }

  // The group spawn number `count` (from 1) is drawn from.
  const std::vector<std::string>& GroupFor(int count) const;

 private:
  bool CheckFields();
  void Spawn();
  engine::Routine CleanUp();
};

class GnLevel22Ctrl : public engine::Component {
 public:
  std::string fsmName;
  engine::WeakRef<engine::StateMachine> mFsm;

  void OnCreate() override;
  void StartFunc();
  void StopFunc();
};

class GnLevel22Collider : public engine::Component {
 public:
  bool isJump = false;
  std::string mFsmName;
  std::string tag = "Barrier";
  engine::WeakRef<engine::StateMachine> mFsm;

  void OnCreate() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

class GnSpawnBarrier : public engine::Component {
 public:
  float spawnCount = 5;
  float delayTime = 5;
  std::vector<engine::WeakRef<engine::Transform>> barrierTrans;
  std::vector<engine::Vec3> originBarrierPos;
  int lastBarrierIndex = -1;

  void OnCreate() override;
  void StartSpawn();
  // Shows one barrier; returns its index (-1 without barriers).
  int ShowBarrier();

 private:
  engine::Routine SpawnRoutine();
};
