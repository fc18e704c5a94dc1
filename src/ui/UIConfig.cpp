#include "ui/UIConfig.h"

#include <stdexcept>
#include <string>

#include "ui/EXUIConfig.h"

using Zarn::ZRUIVo;

std::map<std::int32_t, ZRUIVo> UIConfig::m_UIMaps;

void UIConfig::Init() {
  m_UIMaps.clear();
  auto add = [](ZRUIVo vo) { m_UIMaps.insert_or_assign(vo.UIID, std::move(vo)); };
  add(ZRUIVo::Create(EXUIConfig::GameUI, "GameUI", 0, false));
  add(ZRUIVo::Create(EXUIConfig::GameWinPanel, "GameWinPanel", 10, false));
  add(ZRUIVo::Create(EXUIConfig::GameLosePanel, "GameLosePanel", 10, false));
  add(ZRUIVo::Create(EXUIConfig::BagItemPanel, "BagItemPanel", 0, false));
  add(ZRUIVo::Create(EXUIConfig::SetUpPanel, "SetUpPanel", 0, false));
  add(ZRUIVo::Create(EXUIConfig::AnswerPanel, "AnswerPanel", 0, false));
  add(ZRUIVo::Create(EXUIConfig::TipPanel, "TipPanel", 0, false));
  add(ZRUIVo::Create(EXUIConfig::BagPanel, "BagPanel", 0, true));
  add(ZRUIVo::Create(EXUIConfig::GuidePanel, "GuidePanel", 1, false));
  add(ZRUIVo::Create(10, "AchievementPanel", 0, false));
}

const ZRUIVo& UIConfig::GetZRUIVo(std::int32_t uiid) {
  auto it = m_UIMaps.find(uiid);
  if (it == m_UIMaps.end()) throw std::out_of_range("UIConfig has no screen with UI id " + std::to_string(uiid));
  return it->second;
}
