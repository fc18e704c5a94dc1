#pragma once
// The process's one audio output through SDL_mixer. It is opened on first
// need and stays open until the process ends; when no device can be opened
// every call here quietly does nothing, and sound is simply not heard.
//
// Mixer channels are handed out one per playing source and taken back when
// it stops, so that a source never halts or re-levels a channel that another
// source has been given since. Main thread only.

namespace engine {

class AudioDevice {
 public:
  // Opens the device once per process; true while it is open.
  static bool Open();
  static bool IsOpen();

  // A free mixer channel for `owner` (growing the mixer when all are taken),
  // or -1 without a device.
  static int Acquire(const void* owner);
  // Gives the channel back (halting it) if `owner` still holds it.
  static void Release(int channel, const void* owner);
  static int ChannelsInUse();
};

}  // namespace engine
