#pragma once
// Native (phone) dialogs: shows them through the Java class
// "com.kelvane.zrnative.dialog.ZRDialogManager", keeps each shown dialog
// under the id the native side returned, and hears how it ended from the
// messages "OnSubmit" and "OnCancel" that the native side sends, with the id
// as decimal text, to the scene object "ZRDialogManager".
//
// The manager is a component on that (hidden, kept across scene loads)
// object, made on first use of SP().

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "ui/ZRNativeDialog.h"

namespace Zarn {

class ZRDialogManager : public engine::Component {
 public:
  static constexpr const char* kJavaClass = "com.kelvane.zrnative.dialog.ZRDialogManager";
  static constexpr const char* kObjectName = "ZRDialogManager";

  static ZRDialogManager* SP();

  using DialogPtr = std::shared_ptr<ZRNativeDialog>;
  // A dialog the native side cannot show is told at once that it was
  // cancelled and keeps the id -1.
  DialogPtr ShowDialog(const std::string& title, const std::string& msg, ZRNativeDialog::DialogHandle handle);
  DialogPtr ShowDialogClose(const std::string& title, const std::string& msg, const std::string& close,
                            ZRNativeDialog::DialogHandle handle);
  DialogPtr ShowDialogOK(const std::string& title, const std::string& msg, const std::string& ok,
                         const std::string& close, ZRNativeDialog::DialogHandle handle);
  void DissmissDialog(std::int32_t id);

  // Messages from the native side.
  void OnSubmit(const std::string& idStr);
  void OnCancel(const std::string& idStr);

  std::size_t openDialogCount() const { return _delegates.size(); }

  // The texts of the rating prompt, in the phone's language.
  std::string DisLable;
  std::string OKLable;
  std::string CancelLable;

 private:
  void _init();
  DialogPtr Show(DialogPtr dialog, const char* method, std::vector<std::string> args);
  void Finish(const std::string& idStr, bool submitted);

  static engine::WeakRef<ZRDialogManager> _instance;
  std::map<std::int32_t, DialogPtr> _delegates;
};

}  // namespace Zarn
