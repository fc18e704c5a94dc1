#pragma once
// The stage-select screen that builds one item per level from a template
// into a container, and its items: StageItem is the base of generated items,
// NumStageItem shows the level's number.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/LevelVo.h"
#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/template.h"
#include "engine/ui/event_interfaces.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class StageItem : public engine::Component {
 public:
  using SelectedHandle = engine::Delegate<void(StageItem*)>;

  virtual void InitData(const std::string& levelID, std::int32_t levelNum, std::int32_t lockType) = 0;
  virtual std::int32_t LockType() const { return m_lockType; }
  virtual void SetLockType(std::int32_t v) { m_lockType = v; }
  virtual std::int32_t SelectType() const { return m_selectType; }
  virtual void SetSelectType(std::int32_t v) { m_selectType = v; }
  virtual const std::string& LevelID() const { return m_levelID; }

  SelectedHandle OnSelectedHanld;
  // 0 locked, 1 open, 2 won.
  std::int32_t m_lockType = 0;
  // 1 selected, 0 not.
  std::int32_t m_selectType = 0;
  std::string m_levelID;
};

class NumStageItem : public StageItem, public engine::IPointerClickHandler {
 public:
  void InitData(const std::string& levelID, std::int32_t levelNum, std::int32_t lockType) override;
  void SetLockType(std::int32_t v) override;
  void SetSelectType(std::int32_t v) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

  engine::WeakRef<engine::Text> m_NumTxt;
  engine::WeakRef<engine::Image> m_SelectedImg;
  engine::Color m_NormaledColor = engine::Color::White();
  engine::Color m_SelectedColor = engine::Color::White();
  engine::Color m_DisableColor = engine::Color::White();

 private:
  void updateLock();
  void updateSelected();
};

class StageScene : public engine::Component {
 public:
  void OnStart() override;

  void onClickHome();
  void onClickAchievement();

  // The levels by Order, built once per process (the table does not change
  // while the game runs).
  static inline std::vector<LevelVo> m_Lists;
  std::shared_ptr<engine::Template> m_ItemTemplate;
  engine::WeakRef<engine::Transform> m_Box;

 private:
  void onSelectLevel(StageItem* item);
};
