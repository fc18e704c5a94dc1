#include "ui/ZRDialogDemoButton.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui/ZRDialogManager.h"

namespace Zarn {

void ZRDialogDemoButton::OnStart() {
  auto* button = gameObject().GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Errorf("ZRDialogDemoButton on '{}': the object has no Button", gameObject().name());
    return;
  }
  button->onClick.Add(engine::Event<>::Handler(this, &ZRDialogDemoButton::Open));
}

void ZRDialogDemoButton::OnDestroy() {
  if (auto* button = gameObject().GetComponent<engine::Button>())
    button->onClick.Remove(engine::Event<>::Handler(this, &ZRDialogDemoButton::Open));
}

void ZRDialogDemoButton::Open() {
  // The dialog may outlive this button (a scene change under it).
  engine::WeakRef<ZRDialogDemoButton> self = this;
  ZRDialogManager::SP()->ShowDialogOK(m_Title, m_Msg, m_Ok, m_Close,
                                      ZRNativeDialog::DialogHandle::FromCallable([self](bool submitted) {
                                        ZRDialogDemoButton* me = self.Get();
                                        if (!me || !me->m_Result) return;
                                        me->m_Result->SetText(submitted ? me->m_SubmittedText : me->m_CancelledText);
                                      }));
}

}  // namespace Zarn
