// The drag kit on a booted framework: a thing pulled out of a scrolling list
// follows the pointer and is dropped on the scene object under it, through
// scripted pointer input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scripted_input.h"
#include "ui/drag/DragComponent.h"
#include "ui/drag/DragEntryComponent.h"
#include "ui/drag/DragManager.h"
#include "ui/drag/DropComponent.h"
#include "ui_framework_fixture.h"

namespace {

using engine::ScriptedInput;
using Zarn::DragDataInfo;

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class TestEntry : public Zarn::UIDragEntry {
 public:
  void OnDrop(bool isDrop, DragDataInfo& info) override {
    Calls().push_back(std::string(isDrop ? "dropped " : "missed ") + std::to_string(*info.DataAs<int>()));
    engine::Destroy(&gameObject());
  }
  void ForceDestroy() override {
    Calls().push_back("called off");
    engine::Destroy(&gameObject());
  }
};

// Lifts number 7 into an entry under the canvas.
class TestSource : public engine::Component, public Zarn::IDrag {
 public:
  std::shared_ptr<DragDataInfo> StartDrag() override {
    engine::GameObject* go =
        engine::Engine::Current().Instantiate("Entry", &Zarn::ZRDirector::SP()->ZRUICanvas()->transform());
    auto info = std::make_shared<DragDataInfo>();
    info->DragEntry = go->GetComponent<TestEntry>();
    info->Data = 7;
    Calls().push_back("lifted");
    return info;
  }
};

class TestDrop : public Zarn::DropComponent {
 public:
  bool DropJudge(DragDataInfo& info) override { return accept && *info.DataAs<int>() == 7; }
  void OnDrop(DragDataInfo&) override { Calls().push_back("taken by " + gameObject().name()); }
  bool accept = true;
};

class DragKitTest : public ui_framework_testing::FrameworkTest {
 protected:
  DragKitTest() {
    auto& r = engine::TypeRegistry::Global();
    r.Register<TestSource, engine::Component>("TestSource");
    r.Register<TestEntry, Zarn::UIDragEntry>("TestEntry");
    host.WriteAsset("Entry.tpl.json", R"({"root": {"name": "Entry", "rect": {"sizeDelta": [100, 100]},
        "components": [{"type": "TestEntry"}]}})");
    r.Register<TestDrop, Zarn::DropComponent>("TestDrop").Field("accept", &TestDrop::accept);
    host.WriteAsset("Scenes/Main.scene.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera", "orthographicSize": 5.68}]},
      {"name": "Taker", "transform": {"position": [-1.5, 2]}, "components": [{"type": "BoxCollider2D", "size": [2, 2]}, {"type": "TestDrop"}]},
      {"name": "Refuser", "transform": {"position": [1.5, 2]},
       "components": [{"type": "BoxCollider2D", "size": [2, 2]}, {"type": "TestDrop", "accept": false}]}]})");
  }
  void SetUp() override {
    Boot();
    Zarn::DragManager::SP()->Init();
    host.Instantiate(R"({"root": {"name": "List", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
        "sizeDelta": [0, 160]}, "components": [{"type": "Image"}, {"type": "ScrollRect", "content": {"ref": "content"}, "vertical": false}],
        "children": [{"name": "Content", "id": "content", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
          "sizeDelta": [900, 0]}, "children": [
          {"name": "Item", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [100, 0], "sizeDelta": [120, 120]},
           "components": [{"type": "Image"}, {"type": "TestSource"}, {"type": "ScrollRectDragComponent"}]}]}]}})",
                     &canvas().transform());
    host.Step(2);
    Calls().clear();
  }
  engine::ScriptedInput& script() { return host.engine().GetSystem<ScriptedInput>(); }
  void Frames(int n) { script().StepFrames(n, host.dt()); }
  static engine::GameObject* Entry() {
    const auto& drag = Zarn::DragManager::SP()->CurDragDataInfo();
    return drag && drag->DragEntry ? &drag->DragEntry->gameObject() : nullptr;
  }
};

TEST_F(DragKitTest, ThePulledOutEntryFollowsThePointerAndTheObjectUnderItJudgesTheDrop) {
  struct Case {
    const char* over;  // empty: a bare spot of the screen
    const char* calls;
  };
  const Case cases[] = {
      {"Taker", "lifted|taken by Taker|dropped 7|"},
      {"Refuser", "lifted|missed 7|"},
      {"", "lifted|missed 7|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.over ? c.over : "nothing");
    Calls().clear();
    const ScriptedInput::Target to = *c.over ? ScriptedInput::Named(c.over) : ScriptedInput::At({320, 700});
    script().Press(ScriptedInput::Named("Item"), ScriptedInput::Device::Mouse).MoveTo(to, 8, ScriptedInput::Device::Mouse);
    Frames(10);
    ASSERT_NE(Entry(), nullptr);
    // Where the pointer is, on the screen.
    const engine::Vec2 pointer = host.engine().input().MousePosition();
    const engine::Vec3 shown = engine::Camera::main()->WorldToScreenPoint(Entry()->transform().position());
    EXPECT_NEAR(shown.x, pointer.x, 1.0f);
    EXPECT_NEAR(shown.y, pointer.y, 1.0f);
    script().Release(ScriptedInput::Device::Mouse);
    Frames(2);
    std::string calls;
    for (const std::string& s : Calls()) calls += s + "|";
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(Zarn::DragManager::SP()->CurDragDataInfo(), nullptr);
  }
}

TEST_F(DragKitTest, WithoutTheMouseStandingInForAFingerItsReleaseStillEndsTheDrag) {
  host.engine().input().SetMouseAsTouch(false);
  script().Drag(ScriptedInput::Named("Item"), ScriptedInput::Named("Taker"), 8, ScriptedInput::Device::Mouse);
  Frames(11);
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls()[1], "taken by Taker");
  EXPECT_EQ(Zarn::DragManager::SP()->CurDragDataInfo(), nullptr);
}

TEST_F(DragKitTest, ACalledOffDragGoesWithoutADrop) {
  script().Press(ScriptedInput::Named("Item"), ScriptedInput::Device::Mouse)
      .MoveTo(ScriptedInput::Named("Taker"), 8, ScriptedInput::Device::Mouse);
  Frames(10);
  Zarn::DragManager::SP()->ForceDestroy();
  script().Release(ScriptedInput::Device::Mouse);
  Frames(3);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"lifted", "called off"}));
  EXPECT_EQ(engine::GameObject::Find("Entry"), nullptr);
}

}  // namespace
