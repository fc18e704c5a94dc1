#pragma once
// The stage-select screen's page-change broadcast: raised with the index of
// the page now shown.

#include <cstdint>

#include "engine/core/delegate.h"
#include "framework/Singleton.h"

class UIEventManager : public Zarn::Singleton<UIEventManager> {
 public:
  engine::Event<std::int32_t> levelPageChange;

 private:
  friend class Zarn::Singleton<UIEventManager>;
  UIEventManager() = default;
};
