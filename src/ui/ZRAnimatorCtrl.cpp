#include "ui/ZRAnimatorCtrl.h"

#include "engine/core/log.h"

namespace Zarn {

engine::Animator* ZRAnimatorCtrl::animator() {
  if (!m_animator) m_animator = gameObject().GetComponent<engine::Animator>();
  return m_animator.Get();
}

void ZRAnimatorCtrl::OnStart() {
  engine::Animator* a = animator();
  if (!a) {
    engine::Log::Errorf("ZRAnimatorCtrl on '{}': the object has no Animator", gameObject().name());
    return;
  }
  if (m_PlayedBeforeStart) return;
  a->SetEnabled(m_IsAutoPlay);
  if (m_IsAutoPlay) m_clipName = a->currentClipName(0);
}

void ZRAnimatorCtrl::Play(const std::string& name, int layer, float normalizedTime) {
  m_clipName = name;
  engine::Animator* a = animator();
  if (!a) return;
  m_PlayedBeforeStart = true;
  a->Play(name, layer, normalizedTime);
  a->SetEnabled(true);
}

void ZRAnimatorCtrl::Stop() {
  if (engine::Animator* a = animator()) a->SetEnabled(false);
}

void ZRAnimatorCtrl::Pasue() { Stop(); }

void ZRAnimatorCtrl::Resume() {
  if (engine::Animator* a = animator()) a->SetEnabled(true);
}

void ZRAnimatorCtrl::PoseAt(const std::string& name, float normalizedTime) {
  engine::Animator* a = animator();
  if (!a) return;
  m_PlayedBeforeStart = true;
  a->Play(name, 0, normalizedTime);
  a->Update(0);
  a->SetEnabled(false);
}

void ZRAnimatorCtrl::StopBegain(const std::string& name) { PoseAt(name, 0); }
void ZRAnimatorCtrl::StopEnd(const std::string& name) { PoseAt(name, 1); }

void ZRAnimatorCtrl::onZRAnimateComplete() {
  engine::Animator* a = animator();
  if (!a) return;
  if (a->GetCurrentAnimatorStateInfo(0).loop) {
    if (onLoopComplete) onLoopComplete(m_clipName);
    return;
  }
  a->SetEnabled(false);
  if (onComplete) onComplete(m_clipName);
}

void ZRAnimatorCtrl::onZREvent(const std::string& eventName) {
  if (onEvent) onEvent(m_clipName, eventName);
}

}  // namespace Zarn
