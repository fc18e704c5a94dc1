#pragma once
// One native dialog as the game sees it: its texts, the id the native side
// gave it, and the callback told once how it ended.

#include <cstdint>
#include <string>

#include "engine/core/delegate.h"

namespace Zarn {

class ZRNativeDialog {
 public:
  // true = confirmed, false = cancelled or dismissed.
  using DialogHandle = engine::Delegate<void(bool)>;

  ZRNativeDialog(std::string title, std::string msg, std::string close, DialogHandle handle)
      : Title(std::move(title)), Msg(std::move(msg)), Close(std::move(close)), Handle(std::move(handle)) {}

  // Closes the dialog from the game side (once it has been shown).
  void Destroy();
  // Calls the handle at most once.
  void onClose(bool b);

  std::int32_t ID = -1;
  std::string Title;
  std::string Msg;
  std::string Close;
  std::string Ok;
  DialogHandle Handle;
};

}  // namespace Zarn
