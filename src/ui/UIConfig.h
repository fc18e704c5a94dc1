#pragma once
// The game's table of screens: one registration record per UI id, built once
// at start-up before any controller is created.

#include <cstdint>
#include <map>

#include "ui/ZRUIVo.h"

class UIConfig {
 public:
  static std::map<std::int32_t, Zarn::ZRUIVo> m_UIMaps;

  static void Init();
  // The record of an id. An id that is not in the table is a programming
  // error: throws std::out_of_range naming the id.
  static const Zarn::ZRUIVo& GetZRUIVo(std::int32_t uiid);
};
