#pragma once
// The hidden mark among persons: DumpManager gives each of its drop targets
// a person and hides the mark with one of the first two at random (from the
// engine's random source, so a seeded run repeats it). Trading two persons
// (GnDropItemExchange) trades their marks; GnJugdeIsDump tells a level
// script whether its object's person holds the mark.

#include <memory>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {
class StateMachine;
}

class GnDropItemExchange;

class PersonCopper {
 public:
  bool mIsGetCopper = false;

  void SetCopper(bool _isCopper) { mIsGetCopper = _isCopper; }
  bool GetCopper() const { return mIsGetCopper; }
  void ResetCopper() { mIsGetCopper = false; }
};

class FamilyPerson {
 public:
  std::shared_ptr<PersonCopper> pCopper = std::make_shared<PersonCopper>();

  void SetDump(bool isDump) { pCopper->SetCopper(isDump); }
  bool HasDump() const { return pCopper->GetCopper(); }
  // The two persons swap their marks; nothing for no person.
  void ExchangeDump(FamilyPerson* fp);
  PersonCopper* GetCopper() const { return pCopper.get(); }
};

class DumpManager : public engine::Component {
 public:
  std::vector<engine::WeakRef<GnDropItemExchange>> pzArray;

  void OnCreate() override;
};

class GnJugdeIsDump : public engine::Component {
 public:
  engine::WeakRef<engine::StateMachine> mFsm;

  void OnCreate() override;
  // Writes whether this object's person holds the mark into the machine's
  // bool "IsDump".
  void Jugde();
};
