#pragma once
// Names of the UI events on the framework's event bus. The manager events
// take the UI id (a boxed 32-bit integer) as their first argument; the two
// canvas events take the view (a boxed ZRUIBaseView*).

namespace Zarn {

struct ZRUIEvent {
  // Loads the view without showing it.
  static constexpr const char* UICreate = "ZRUICreate";
  static constexpr const char* UIShow = "ZRUIShow";
  static constexpr const char* UIHide = "ZRUIHide";
  static constexpr const char* UIDestory = "ZRUIDestory";
  // No argument: every registered screen.
  static constexpr const char* UIDestoryAll = "UIDestoryAll";
  static constexpr const char* UIAddCanvas = "ZRUIAddCanvas";
  static constexpr const char* UIRemoveCanvas = "UIRemoveCanvas";
  // UI id, then any object.
  static constexpr const char* UIUserData = "ZRUIUserData";
};

}  // namespace Zarn
