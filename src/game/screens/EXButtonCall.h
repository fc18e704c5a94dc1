#pragma once
// Lets a template bind a button to a method by name: a click on the button of
// this object (ZRButtonScale or engine Button) calls `method` on the nearest
// component, on this object or up its parents, whose type has that method.
// With `argument` set, the method gets it as its one (text) argument.
//
//   {"type": "EXButtonCall", "method": "CloseView"}
//   {"type": "EXButtonCall", "method": "ClickRate", "argument": "https://..."}

#include <string>

#include "engine/core/game_object.h"

class EXButtonCall : public engine::Component {
 public:
  void OnCreate() override;
  void Call();

  std::string method;
  std::string argument;

 private:
  engine::Component* FindTarget() const;
};
