/*
 * Opens web links from menu buttons. The rating link may come from the template or from
 * ChannelLink, and is read at the moment of the tap, so it can arrive after the button is hooked
 * up.
 */
#include "game/screens/MenuLinks.h"

#include "engine/core/application.h"
#include "engine/core/log.h"

void RateOpenUrlScript::OnCreate() {
  // A button set by the template wins over the one on the same object.
  if (!m_Btn.Get()) m_Btn = gameObject().GetComponent<engine::Button>();
  if (engine::Button* btn = m_Btn.Get()) btn->onClick.Add({this, &RateOpenUrlScript::OnClick});
}

void RateOpenUrlScript::OnDestroy() {
  if (engine::Button* btn = m_Btn.Get()) btn->onClick.Remove({this, &RateOpenUrlScript::OnClick});
}

// Without the key, a link set earlier is kept.
void RateOpenUrlScript::ChannelLink(const std::map<std::string, std::string>& obj) {
  auto it = obj.find("Key1");
  if (it == obj.end()) {
    engine::Log::Errorf("RateOpenUrlScript on '{}': the channel table gives no link under \"Key1\"", name());
    return;
  }
  m_URL = it->second;
}

void RateOpenUrlScript::OnClick() {
  if (m_URL.empty()) {
    engine::Log::Warningf("RateOpenUrlScript on '{}': no rating link to open", name());
    return;
  }
  engine::Application::OpenURL(m_URL);
}

void MoreGameBox::ClickRate(const std::string& url) { engine::Application::OpenURL(url); }
