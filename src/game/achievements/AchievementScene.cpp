#include "game/achievements/AchievementScene.h"

#include <cmath>

#include "data/AchievementVoCfgMgr.h"
#include "data/EXUserDataManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "game/ads/EXADSManager.h"
#include "game/flow/FlowScenes.h"

void AchievementItem::SetAchievementImage(const std::string& path) {
  engine::Image* img = m_Img.Get();
  if (path.empty()) {
    if (img) {
      img->SetSprite(nullptr);
      img->SetColor(m_DisableColor);
    }
    if (engine::Image* mask = m_Mask.Get()) mask->SetEnabled(true);
    return;
  }
  if (img) {
    std::shared_ptr<engine::Sprite> sprite = engine::Engine::Current().resources().Load<engine::Sprite>(path);
    if (!sprite) engine::Log::Errorf("AchievementItem: no picture at '{}'", path);
    img->SetSprite(std::move(sprite));
    img->SetColor(engine::Color::White());
  }
  if (engine::Image* mask = m_Mask.Get()) mask->SetEnabled(false);
}

engine::GameObject* AchievementScene::Make(const std::shared_ptr<engine::Template>& tpl, engine::Transform* parent,
                                           const char* what) {
  if (!tpl) {
    engine::Log::Errorf("AchievementScene on '{}': no {} template is set", gameObject().name(), what);
    return nullptr;
  }
  try {
    engine::GameObject* go = engine::Engine::Current().Instantiate(*tpl);
    go->transform().SetParent(parent, false);
    return go;
  } catch (const engine::LoadError& e) {
    engine::Log::Errorf("AchievementScene: cannot create a {} from '{}': {}", what, tpl->path(), e.what());
    return nullptr;
  }
}

void AchievementScene::OnStart() {
  EXADSManager::HideBanner(EXADSManager::BannerAdsID);
  const std::vector<AchievementVo>& records = AchievementVoCfgMgr::SP()->AchievementVoLists;
  const std::size_t n = records.size();
  Zarn::ZRPageView* view = m_PageView.Get();
  engine::RectTransform* content = view ? view->content() : nullptr;
  if (!content) {
    engine::Log::Errorf("AchievementScene on '{}': no page view with a content to fill", gameObject().name());
    return;
  }
  if (n == 0) {
    engine::Log::Errorf("AchievementScene: the achievement table '{}' has no rows; no pages to show",
                        AchievementVoCfgMgr::kResourcePath);
  } else if (m_Num <= 0) {
    // Pages of no slots would never place a record.
    engine::Log::Errorf("AchievementScene on '{}': m_Num is {}; a page needs at least one slot", gameObject().name(),
                        m_Num);
  } else {
    const auto pages = static_cast<std::size_t>(std::ceil(static_cast<double>(n) / m_Num));
    const std::int32_t columns = m_Columns > 0 ? m_Columns : 1;
    const std::int32_t rows = (m_Num + columns - 1) / columns;
    m_Items.clear();
    m_Items.reserve(n);
    EXUserDataManager* user = EXUserDataManager::SP();
    std::size_t a = 0;
    float pageWidth = 0;
    for (std::size_t p = 0; p < pages; ++p) {
      engine::GameObject* page = Make(m_PageTemplate, content, "page");
      if (!page) return;
      if (auto* rect = dynamic_cast<engine::RectTransform*>(&page->transform())) {
        pageWidth = rect->sizeDelta().x;
        rect->SetAnchoredPosition({pageWidth * static_cast<float>(p), 0});
      }
      std::size_t j = 0;
      for (; j < static_cast<std::size_t>(m_Num) && a + j < n; ++j) {
        engine::GameObject* slot = Make(m_ItemTemplate, &page->transform(), "slot");
        if (!slot) return;
        auto* item = slot->GetComponent<AchievementItem>();
        if (!item) {
          engine::Log::Errorf("AchievementScene: the slot template '{}' has no AchievementItem on its root",
                              m_ItemTemplate->path());
          engine::Destroy(slot);
          return;
        }
        const AchievementVo& vo = records[a + j];
        item->SetAchievementImage(user->IsAchievement(vo.ID) ? vo.Path : std::string());
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&slot->transform())) {
          const auto col = static_cast<float>(static_cast<std::int32_t>(j) % columns);
          const auto row = static_cast<float>(static_cast<std::int32_t>(j) / columns);
          rect->SetAnchoredPosition({(col - static_cast<float>(columns - 1) / 2) * m_CellSize.x,
                                     (static_cast<float>(rows - 1) / 2 - row) * m_CellSize.y});
        }
        m_Items.emplace_back(item);
      }
      a += j;
    }
    content->SetSizeDelta({pageWidth * static_cast<float>(pages), content->sizeDelta().y});
  }
  view->Init(m_Page);
}

void AchievementScene::ClickBack() { flow_detail::LoadScene(flow_detail::kStageScene); }

void GnAchievementItem::InitItem(bool _isUnLock) {
  mIsUnLock = _isUnLock;
  if (!mItemImg || !mUnlockImg) {
    if (engine::Transform* t = transform().Find("item_img")) mItemImg = t->gameObject().GetComponent<engine::Image>();
    if (engine::Transform* t = transform().Find("unlock_img")) mUnlockImg = &t->gameObject();
    if (engine::Image* img = mItemImg.Get()) mUnlockColor = img->color();
  }
  UpdateLock();
}

void GnAchievementItem::UpdateLock() {
  if (engine::GameObject* mark = mUnlockImg.Get()) mark->SetActive(mIsUnLock);
  if (engine::Image* img = mItemImg.Get()) img->SetColor(mIsUnLock ? mUnlockColor : engine::Color::Black());
}

void GnAchievementScene::OnCreate() {
  engine::Transform* root = transRoot.Get();
  if (!root) {
    engine::Log::Errorf("GnAchievementScene on '{}': no transRoot is set", gameObject().name());
    return;
  }
  const std::vector<AchievementVo>& records = AchievementVoCfgMgr::SP()->AchievementVoLists;
  const int count = root->childCount();
  if (static_cast<std::size_t>(count) > records.size())
    engine::Log::Errorf("GnAchievementScene on '{}': {} slots but the achievement table has {} rows",
                        gameObject().name(), count, records.size());
  EXUserDataManager* user = EXUserDataManager::SP();
  for (int i = 0; i < count && static_cast<std::size_t>(i) < records.size(); ++i) {
    auto* item = root->GetChild(i)->gameObject().GetComponent<GnAchievementItem>();
    if (!item) {
      engine::Log::Errorf("GnAchievementScene: slot '{}' has no GnAchievementItem",
                          root->GetChild(i)->gameObject().name());
      continue;
    }
    item->InitItem(user->IsAchievement(records[static_cast<std::size_t>(i)].ID));
  }
}

void GnAchievementScene::onClickHome() { flow_detail::LoadScene(flow_detail::kStageScene); }
