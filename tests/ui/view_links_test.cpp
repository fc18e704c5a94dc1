// Views that do not come the usual way: a view kept in a scene and linked to
// its screen by ZRUILink as the scene loads, and a view whose template was
// saved hidden, which its first show must still put on the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ZRUICtrlTemplate.h"
#include "ui/ZRUIEvent.h"
#include "ui/ZRUILink.h"
#include "ui_framework_fixture.h"

using namespace engine;
using namespace Zarn;
using ui_framework_testing::FrameworkTest;

namespace {

class LinkedView : public ZRUIBaseView {};

class LinkedCtrl : public ZRUICtrlTemplate<LinkedView> {
 public:
  using ZRUICtrlTemplate<LinkedView>::ZRUICtrlTemplate;
  using ZRUICtrlTemplate<LinkedView>::m_view;
  void created() override { calls.push_back("created"); }
  void showed() override {
    LinkedView* v = m_view.Get();
    calls.push_back(std::string("showed ") + (v && v->gameObject().activeInHierarchy() ? "visible" : "hidden"));
  }
  std::vector<std::string> calls;
};

constexpr int kLinkedId = 70;

class ViewLinksTest : public FrameworkTest {
 protected:
  void SetUp() override {
    auto& r = TypeRegistry::Global();
    r.Register<LinkedView, ZRUIBaseView>("LinkedView");
    Boot();
  }
};

TEST_F(ViewLinksTest, AViewInASceneIsAdoptedByItsScreenAsTheSceneLoads) {
  LinkedCtrl& ctrl = Register<LinkedCtrl>(ZRUIVo::Create(kLinkedId, "UI/Unused", 0, true));
  host.WriteAsset("Scenes/WithPanel.scene.json", std::string(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Panel", "rect": {}, "components": [{"type": "LinkedView"}, {"type": "ZRUILink", "UIID": )") +
                                                     std::to_string(kLinkedId) + "}]}]}");
  ZRDirector::SP()->LoadScene("WithPanel");
  host.Step();

  GameObject* panel = GameObject::Find("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ctrl.m_view.Get(), panel->GetComponent<LinkedView>());
  EXPECT_EQ(ctrl.calls, std::vector<std::string>{"created"});
  EXPECT_TRUE(ctrl.IsShow());
  // Linked where it is: not moved onto the canvas.
  EXPECT_TRUE(canvas().m_Views.empty());
  EXPECT_EQ(panel->transform().parent(), nullptr);

  // A hide reaches the scene's view: the screen really holds it.
  Raise(ZRUIEvent::UIHide, kLinkedId);
  EXPECT_FALSE(panel->activeSelf());
  // The scene goes, and the screen lets go of its view.
  ZRDirector::SP()->LoadScene("Other");
  host.Step();
  EXPECT_FALSE(ctrl.IsUILoaded());
}

TEST_F(ViewLinksTest, AViewWhoseTemplateWasSavedHiddenIsShownByItsFirstShow) {
  for (const char* active : {"true", "false"}) {
    SCOPED_TRACE(std::string("template root active ") + active);
    host.WriteAsset("UI/Linked.tpl.json", std::string(R"({"root": {"name": "Linked", "active": )") + active +
                                              R"(, "rect": {}, "components": [{"type": "LinkedView"}]}})");
    LinkedCtrl& ctrl = Register<LinkedCtrl>(ZRUIVo::Create(kLinkedId, "UI/Linked", 0, false));
    Raise(ZRUIEvent::UIShow, kLinkedId);
    ASSERT_TRUE(ctrl.IsUILoaded());
    LinkedView* view = ctrl.m_view.Get();
    EXPECT_EQ(view->transform().parent(), &canvas().transform());
    EXPECT_TRUE(view->gameObject().activeInHierarchy());
    EXPECT_EQ(ctrl.calls, (std::vector<std::string>{"created", "showed visible"}));
    ZRUIMananger::SP()->RemoveUICtrl(kLinkedId);
    m_Registered.clear();
    host.Step();
  }
}

}  // namespace
