#pragma once
// The stage-select screen with hand-placed level items on six pages: each
// child of m_Box is a page, each page's children are level items. Items are
// matched to the levels in ascending Order; the page shown is kept in the
// player record.

#include <cstdint>
#include <string>
#include <vector>

#include "data/LevelVo.h"
#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_interfaces.h"

namespace Zarn {
class ZRImageGray;
}

class GnStageItem : public engine::Component, public engine::IPointerClickHandler {
 public:
  using SelectedHandle = engine::Delegate<void(GnStageItem*)>;

  const std::string& LevelID() const { return m_levelID; }
  // _index is not used.
  void InitData(const std::string& _id, std::int32_t _index, std::int32_t _lockType);
  // Finds the grey-out effect among the children once.
  void InitFunc();
  // Greyed exactly while locked; the marks follow the state.
  void UpdateUnlock();
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::string m_levelID;
  // 0 locked, 1 open, 2 won.
  std::int32_t m_lockType = 0;
  engine::WeakRef<Zarn::ZRImageGray> mZRImageGray;
  SelectedHandle OnSelectedHanld;
  // Optional marks shown with the state: a padlock while locked, a star once won.
  engine::WeakRef<engine::GameObject> m_LockIcon;
  engine::WeakRef<engine::GameObject> m_WonIcon;
};

class GnStageScene : public engine::Component {
 public:
  static constexpr std::int32_t kPageCount = 6;

  void OnStart() override;

  void OnClickNextStage();
  void OnClickLastStage();
  void onClickHome();
  void onClickAchievement();

  // The levels by Order, rebuilt on every start.
  static inline std::vector<LevelVo> m_Lists;
  engine::WeakRef<engine::Transform> m_Box;
  std::vector<engine::WeakRef<GnStageItem>> stageItemList;
  std::vector<engine::WeakRef<engine::GameObject>> pages;
  std::int32_t pageNum = 0;
  engine::WeakRef<engine::GameObject> selectPage;

 private:
  void InitFunc();
  void SelectPage();
  void onSelectLevel(GnStageItem* item);
};

// The level table's records in ascending Order.
std::vector<LevelVo> SortedLevels();
