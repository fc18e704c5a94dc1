#pragma once
// Level-wide audio state shared by level behaviours and the settings panel.

#include "framework/Singleton.h"

class GnAudioManager : public Zarn::Singleton<GnAudioManager> {
 public:
  // True while a level behaviour holds the music turned down; the settings
  // panel then scales the music volume it sets.
  bool isBgMusiceThin = false;
};
