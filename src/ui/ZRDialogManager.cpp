#include "ui/ZRDialogManager.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <charconv>
#include <vector>

#include "engine/bridge/java_bridge.h"
#include "engine/core/application.h"
#include "engine/core/log.h"

namespace Zarn {

engine::WeakRef<ZRDialogManager> ZRDialogManager::_instance;

namespace {
// Chinese without a variant, or simplified Chinese; traditional Chinese and
// every other language read the English texts.
bool IsSimplifiedChinese(std::string lang) {
  std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
  std::replace(lang.begin(), lang.end(), '_', '-');
  return lang == "zh" || lang == "zh-cn" || lang == "zh-sg" || lang.starts_with("zh-hans");
}
}  // namespace

ZRDialogManager* ZRDialogManager::SP() {
  if (!_instance) {
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    auto& manager = go->AddComponent<ZRDialogManager>();
    go->flags().hidden = true;
    manager._init();
    engine::DontDestroyOnLoad(go);
    _instance = &manager;
  }
  return _instance.Get();
}

void ZRDialogManager::_init() {
  if (IsSimplifiedChinese(engine::Application::systemLanguage())) {
    DisLable = "您喜欢这个游戏吗？请给这款游戏评分吧！";
    OKLable = "立刻评价";
    CancelLable = "残忍拒绝";
  } else {
    DisLable = "Do you like this game？Please rate this game！";
    OKLable = "OK";
    CancelLable = "Cancel";
  }
  _delegates.clear();
}

ZRDialogManager::DialogPtr ZRDialogManager::Show(DialogPtr dialog, const char* method, std::vector<std::string> args) {
  std::vector<std::any> boxed(args.begin(), args.end());
  try {
    dialog->ID = engine::java::JavaObject::Result<std::int32_t>(
        engine::java::JavaClass(kJavaClass).CallStaticBoxed(method, boxed));
  } catch (const std::exception& e) {
    engine::Log::Errorf("ZRDialogManager: {} failed: {}", method, e.what());
    dialog->ID = -1;
    dialog->onClose(false);
    return dialog;
  }
  _delegates[dialog->ID] = dialog;
  return dialog;
}

ZRDialogManager::DialogPtr ZRDialogManager::ShowDialog(const std::string& title, const std::string& msg,
                                                       ZRNativeDialog::DialogHandle handle) {
  return Show(std::make_shared<ZRNativeDialog>(title, msg, "", std::move(handle)), "ZRShowDialog", {title, msg});
}

ZRDialogManager::DialogPtr ZRDialogManager::ShowDialogClose(const std::string& title, const std::string& msg,
                                                            const std::string& close,
                                                            ZRNativeDialog::DialogHandle handle) {
  return Show(std::make_shared<ZRNativeDialog>(title, msg, close, std::move(handle)), "ZRShowDialogClose",
              {title, msg, close});
}

ZRDialogManager::DialogPtr ZRDialogManager::ShowDialogOK(const std::string& title, const std::string& msg,
                                                         const std::string& ok, const std::string& close,
                                                         ZRNativeDialog::DialogHandle handle) {
  return Show(std::make_shared<ZRNativeDialog>(title, msg, close, std::move(handle)), "ZRShowDialogOK",
              {title, msg, ok, close});
}

void ZRDialogManager::DissmissDialog(std::int32_t id) {
  try {
    engine::java::JavaClass(kJavaClass).CallStatic("ZRDissmissDialog", id);
  } catch (const std::exception& e) {
    engine::Log::Errorf("ZRDialogManager: ZRDissmissDialog failed: {}", e.what());
  }
  auto it = _delegates.find(id);
  if (it == _delegates.end()) {
    engine::Log::Info("undefined id:" + std::to_string(id));
    return;
  }
  DialogPtr dialog = std::move(it->second);
  _delegates.erase(it);
  dialog->onClose(false);
}

void ZRDialogManager::Finish(const std::string& idStr, bool submitted) {
  std::int32_t id = 0;
  const char* end = idStr.data() + idStr.size();
  auto [ptr, ec] = std::from_chars(idStr.data(), end, id);
  auto it = ec == std::errc{} && ptr == end ? _delegates.find(id) : _delegates.end();
  if (it == _delegates.end()) {
    engine::Log::Info("undefined id:" + idStr);
    return;
  }
  // Out of the map before the handle runs: a handle may show the next dialog.
  DialogPtr dialog = std::move(it->second);
  _delegates.erase(it);
  dialog->onClose(submitted);
}

void ZRDialogManager::OnSubmit(const std::string& idStr) { Finish(idStr, true); }
void ZRDialogManager::OnCancel(const std::string& idStr) { Finish(idStr, false); }

}  // namespace Zarn
