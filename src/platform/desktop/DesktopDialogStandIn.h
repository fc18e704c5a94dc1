#pragma once
// The desktop's native dialogs: an in-process stand-in for the Java class
// "com.kelvane.zrnative.dialog.ZRDialogManager". Each dialog is drawn in the
// game as a modal panel (title, message, its buttons) on a canvas of its own
// above everything else, with a full-screen dim that takes every tap beside
// the panel. It ends like the phone's: the confirm button sends "OnSubmit",
// the closing button or a tap beside the panel sends "OnCancel", each with
// the dialog's id as decimal text, to the scene object "ZRDialogManager".
// A dialog of the native side itself (the plug-in's exit question) is told
// its end directly instead.
//
// Main thread only: it builds scene objects.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace Zarn {

class DesktopDialogStandIn {
 public:
  // Sorting order of the dialogs' canvases on the UI layer: above the game's
  // canvases and the camera effects.
  static constexpr int kSortingOrder = 32767;

  struct ButtonSpec {
    std::string label;
    bool submits = false;
  };

  static DesktopDialogStandIn& Instance();

  using EndHandler = std::function<void(bool submitted)>;

  // Returns the new dialog's id (ids start at 1 and are never reused). With
  // `onEnd` the end goes to it rather than to the scene object.
  std::int32_t Show(const std::string& title, const std::string& message, const std::vector<ButtonSpec>& buttons,
                    EndHandler onEnd = {});
  // Closes a dialog without a message; unknown ids do nothing.
  void Dismiss(std::int32_t id);
  // Ends a dialog as its buttons do; unknown ids do nothing.
  void End(std::int32_t id, bool submitted);

  // The root object of an open dialog, or null.
  engine::GameObject* DialogObject(std::int32_t id) const;
  std::size_t openCount() const { return m_Open.size(); }

  // The language code of the phone for the stand-in's own texts:
  // "zh-cn", "zh-hk", "jp", "ko" or "en".
  static std::string LanguageCode(const std::string& systemLanguage);

 private:
  std::int32_t m_NextId = 1;
  std::map<std::int32_t, engine::WeakRef<engine::GameObject>> m_Open;
  std::map<std::int32_t, EndHandler> m_OnEnd;
};

// Registers the stand-in with the in-process Java backend (again: replaces it).
void RegisterDesktopDialogStandIn();

}  // namespace Zarn
