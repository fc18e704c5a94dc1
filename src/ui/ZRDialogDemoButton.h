#pragma once
// For the widget gallery and level makers: a button that opens a native
// dialog with a confirm and a closing button and writes how it ended into a
// text.

#include <string>

#include "engine/core/game_object.h"

namespace engine {
class Text;
}

namespace Zarn {

class ZRDialogDemoButton : public engine::Component {
 public:
  void OnStart() override;
  void OnDestroy() override;
  void Open();

  std::string m_Title;
  std::string m_Msg;
  std::string m_Ok;
  std::string m_Close;
  engine::WeakRef<engine::Text> m_Result;
  std::string m_SubmittedText = "OK";
  std::string m_CancelledText = "Cancel";
};

}  // namespace Zarn
