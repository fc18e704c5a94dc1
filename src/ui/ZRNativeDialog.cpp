#include "ui/ZRNativeDialog.h"

#include "ui/ZRDialogManager.h"

namespace Zarn {

void ZRNativeDialog::Destroy() {
  if (ID != -1) ZRDialogManager::SP()->DissmissDialog(ID);
}

void ZRNativeDialog::onClose(bool b) {
  if (!Handle) return;
  // Cleared before the call, so that a handle that closes the dialog again
  // is not told twice.
  DialogHandle handle = std::move(Handle);
  Handle.Reset();
  handle(b);
}

}  // namespace Zarn
