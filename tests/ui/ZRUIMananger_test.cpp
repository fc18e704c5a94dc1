// Screens driven by UI events: first show, re-show, hide, create, destroy,
// user data, views destroyed by the engine, host-placed panels, link, and
// the events and templates that name nothing usable.

#include <gtest/gtest.h>

#include "ui/EXUIConfig.h"
#include "ui/UIConfig.h"
#include "ui/ZRUICtrlTemplate.h"
#include "ui/ZRUIEvent.h"
#include "ui_framework_fixture.h"

using namespace engine;
using namespace Zarn;
using ui_framework_testing::FrameworkTest;

namespace {

std::vector<std::string>& Trace() {
  static std::vector<std::string> t;
  return t;
}

class ProbeView : public ZRUIBaseView {};
class OtherView : public ZRUIBaseView {};

// A panel placed by whichever host listens to "EXUI_GameUI_AddChild".
constexpr const char* kAddChild = "EXUI_GameUI_AddChild";
class HostedView : public ZRUIBaseView {
 public:
  void Show() override {
    if (transform().parent()) {
      gameObject().SetActive(true);
      return;
    }
    const std::any args[] = {static_cast<ZRUIBaseView*>(this)};
    ZREventManager::SP()->ExecuteEvent(kAddChild, args);
  }
};

class Host : public Component {
 public:
  void Listen() { ZREventManager::SP()->AddEvent(kAddChild, ZREventHandler(this, &Host::OnAddChild), this); }
  void OnDestroy() override {
    if (ZREventManager::SP()) ZREventManager::SP()->RemoveAllEvent(this);
  }
  void OnAddChild(const std::string&, std::span<const std::any> args) {
    ZRUIBaseView::FromBox(args[0])->transform().SetParent(&transform(), false);
  }
};

template <class View>
class TracingCtrl : public ZRUICtrlTemplate<View> {
 public:
  using ZRUICtrlTemplate<View>::ZRUICtrlTemplate;
  using ZRUICtrlTemplate<View>::m_view;

  std::string Where() const {
    View* v = m_view.Get();
    if (!v) return "no view";
    Transform* p = v->transform().parent();
    std::string parent = p ? p->gameObject().name() : "none";
    return "parent=" + parent + (v->gameObject().activeSelf() ? " active" : " inactive");
  }
  void created() override { Trace().push_back("created " + Where()); }
  void showed() override {
    const std::string* data = std::any_cast<std::string>(&this->m_userData);
    Trace().push_back("showed " + Where() + (data ? " data=" + *data : ""));
  }
  void hided() override { Trace().push_back("hided " + Where()); }
  void destoryed() override { Trace().push_back("destoryed " + Where()); }
};
using ProbeCtrl = TracingCtrl<ProbeView>;
using HostedCtrl = TracingCtrl<HostedView>;

constexpr const char* kProbeTpl = R"({"root": {"name": "Probe", "rect": {}, "components": [{"type": "ProbeView"}]}})";
constexpr const char* kHostedTpl =
    R"({"root": {"name": "Hosted", "rect": {}, "components": [{"type": "HostedView"}]}})";

class ManagerTest : public FrameworkTest {
 protected:
  void SetUp() override {
    Trace().clear();
    auto& r = TypeRegistry::Global();
    r.Register<ProbeView, ZRUIBaseView>("ProbeView");
    r.Register<OtherView, ZRUIBaseView>("OtherView");
    r.Register<HostedView, ZRUIBaseView>("HostedView");
    r.Register<Host, Component>("Host");
    host.WriteAsset("UI/Probe.tpl.json", kProbeTpl);
    host.WriteAsset("UI/Hosted.tpl.json", kHostedTpl);
    Boot();
  }
  ProbeCtrl& Probe(int id = 50) { return Register<ProbeCtrl>(ZRUIVo::Create(id, "UI/Probe", 0, false)); }
  using Lines = std::vector<std::string>;
};

TEST_F(ManagerTest, FirstShowLoadsPlacesAndShowsWithinTheRaiseAndReShowsRunShowedAgain) {
  ProbeCtrl& ctrl = Probe();
  EXPECT_TRUE(ctrl.IsUIRelationShip());
  Raise(ZRUIEvent::UIShow, 50);
  EXPECT_EQ(Trace(), (Lines{"created parent=none active", "showed parent=ZRUICanvas active"}));
  EXPECT_TRUE(ctrl.m_isShow && ctrl.IsLogicShow() && !ctrl.m_isLoadingRes);
  ASSERT_TRUE(ctrl.IsUILoaded());
  EXPECT_EQ(ctrl.m_view->m_uiID, 50);
  EXPECT_EQ(ctrl.m_view->m_ctrl, &ctrl);

  Raise(ZRUIEvent::UIShow, 50);
  EXPECT_EQ(Trace().back(), "showed parent=ZRUICanvas active");
  EXPECT_EQ(Trace().size(), 3u);
  EXPECT_EQ(canvas().transform().childCount(), 1);
  EXPECT_EQ(canvas().m_Views.size(), 1u);
}

TEST_F(ManagerTest, HideRunsHidedBeforeDeactivatingOnceAndTheViewSurvivesForTheNextShow) {
  ProbeCtrl& ctrl = Probe();
  Raise(ZRUIEvent::UIShow, 50);
  ProbeView* view = ctrl.m_view.Get();
  Trace().clear();
  Raise(ZRUIEvent::UIHide, 50);
  Raise(ZRUIEvent::UIHide, 50);  // not shown: nothing
  EXPECT_EQ(Trace(), (Lines{"hided parent=ZRUICanvas active"}));
  EXPECT_FALSE(view->gameObject().activeSelf());
  EXPECT_FALSE(ctrl.IsShow());

  Raise(ZRUIEvent::UIShow, 50);
  EXPECT_EQ(Trace().back(), "showed parent=ZRUICanvas active");
  EXPECT_EQ(ctrl.m_view.Get(), view);  // no reload
}

TEST_F(ManagerTest, CreateLoadsWithoutShowingAndALaterShowPlacesTheView) {
  ProbeCtrl& ctrl = Probe();
  Raise(ZRUIEvent::UICreate, 50);
  EXPECT_EQ(Trace(), (Lines{"created parent=none active"}));
  EXPECT_TRUE(ctrl.IsUILoaded());
  EXPECT_FALSE(ctrl.m_isShow || ctrl.m_isLogicShow || ctrl.m_isLoadingRes);
  Raise(ZRUIEvent::UICreate, 50);  // loaded already
  Raise(ZRUIEvent::UIShow, 50);
  EXPECT_EQ(Trace(), (Lines{"created parent=none active", "showed parent=ZRUICanvas active"}));
}

TEST_F(ManagerTest, UserDataReachesShowedAndDestroyClearsItWithTheView) {
  ProbeCtrl& ctrl = Probe();
  Raise(ZRUIEvent::UIDestory, 50);  // no view yet: no hook
  EXPECT_TRUE(Trace().empty());

  const std::any args[] = {50, std::string("picture")};
  ZREventManager::SP()->ExecuteEvent(ZRUIEvent::UIUserData, args);
  Raise(ZRUIEvent::UIShow, 50);
  EXPECT_EQ(Trace().back(), "showed parent=ZRUICanvas active data=picture");

  WeakRef<GameObject> viewGo = &ctrl.m_view->gameObject();
  Raise(ZRUIEvent::UIDestory, 50);
  EXPECT_EQ(Trace().back(), "destoryed parent=ZRUICanvas active");  // the view is still reachable in the hook
  EXPECT_FALSE(ctrl.IsUILoaded());
  EXPECT_FALSE(ctrl.IsShow());
  EXPECT_FALSE(ctrl.UserData().has_value());
  EXPECT_TRUE(canvas().m_Views.empty());
  host.Step();
  EXPECT_FALSE(viewGo);

  Trace().clear();
  Raise(ZRUIEvent::UIDestory, 50);
  EXPECT_TRUE(Trace().empty());
  Raise(ZRUIEvent::UIShow, 50);  // a fresh view from the template
  EXPECT_EQ(Trace(), (Lines{"created parent=none active", "showed parent=ZRUICanvas active"}));
}

TEST_F(ManagerTest, DestroyAllAndRemoveDestroyEveryView) {
  ProbeCtrl& a = Probe(50);
  ProbeCtrl& b = Probe(51);
  Raise(ZRUIEvent::UIShow, 50);
  Raise(ZRUIEvent::UIShow, 51);
  ZREventManager::SP()->ExecuteEvent(ZRUIEvent::UIDestoryAll);
  EXPECT_FALSE(a.IsUILoaded());
  EXPECT_FALSE(b.IsUILoaded());
  EXPECT_TRUE(canvas().m_Views.empty());

  Raise(ZRUIEvent::UIShow, 51);
  Trace().clear();
  ZRUIMananger::SP()->RemoveUICtrl(51);
  EXPECT_EQ(Trace(), (Lines{"destoryed parent=ZRUICanvas active"}));
  EXPECT_EQ(ZRUIMananger::SP()->GetUICtrl(51), nullptr);
  Raise(ZRUIEvent::UIShow, 51);  // no longer registered
  EXPECT_EQ(Trace().size(), 1u);
}

TEST_F(ManagerTest, AViewDestroyedByTheEngineLeavesItsControllerUnloaded) {
  ProbeCtrl& ctrl = Probe();
  const std::any args[] = {50, std::string("picture")};
  ZREventManager::SP()->ExecuteEvent(ZRUIEvent::UIUserData, args);
  Raise(ZRUIEvent::UIShow, 50);
  Destroy(&ctrl.m_view->gameObject());
  host.Step();
  EXPECT_EQ(Trace().back(), "destoryed parent=ZRUICanvas active");
  EXPECT_FALSE(ctrl.IsUILoaded());
  EXPECT_FALSE(ctrl.m_isShow || ctrl.m_isLogicShow || ctrl.m_isLoadingRes);
  EXPECT_FALSE(ctrl.UserData().has_value());
  EXPECT_TRUE(canvas().m_Views.empty());

  Trace().clear();
  Raise(ZRUIEvent::UIShow, 50);
  EXPECT_EQ(Trace(), (Lines{"created parent=none active", "showed parent=ZRUICanvas active"}));
}

TEST_F(ManagerTest, HostPlacedPanelsWaitForAHostAndGoWithIt) {
  HostedCtrl& ctrl = Register<HostedCtrl>(ZRUIVo::Create(60, "UI/Hosted", 0, false));
  Raise(ZRUIEvent::UIShow, 60);  // nobody hosts: the view stays without a parent
  EXPECT_EQ(Trace(), (Lines{"created parent=none active", "showed parent=none active"}));
  EXPECT_TRUE(canvas().m_Views.empty());

  GameObject* hostGo = GameObject::Create("HUD");
  hostGo->AddComponent<Host>().Listen();
  Raise(ZRUIEvent::UIShow, 60);  // the placement is asked again
  EXPECT_EQ(Trace().back(), "showed parent=HUD active");

  // The level ends: the host goes, and the panel with it.
  Destroy(hostGo);
  host.Step();
  EXPECT_EQ(Trace().back(), "destoryed parent=HUD active");
  EXPECT_FALSE(ctrl.IsUILoaded());
  EXPECT_FALSE(ctrl.IsShow());
}

TEST_F(ManagerTest, ScreensOnTheCanvasSurviveSceneChangesAndPanelsLeftAtTheRootDoNot) {
  ProbeCtrl& onCanvas = Probe(50);
  HostedCtrl& hosted = Register<HostedCtrl>(ZRUIVo::Create(60, "UI/Hosted", 0, false));
  Raise(ZRUIEvent::UIShow, 50);
  Raise(ZRUIEvent::UIShow, 60);
  ZRDirector::SP()->LoadScene("Other");
  host.Step();
  EXPECT_TRUE(onCanvas.IsUILoaded());
  EXPECT_FALSE(hosted.IsUILoaded());
}

TEST_F(ManagerTest, LinkAdoptsAnExistingViewWithoutPlacingOrShowingIt) {
  ProbeCtrl& ctrl = Probe();
  GameObject* first = host.Instantiate(kProbeTpl);
  ctrl.Link(first);
  EXPECT_EQ(Trace(), (Lines{"created parent=none active"}));
  EXPECT_TRUE(ctrl.m_isShow && ctrl.m_isLogicShow);
  EXPECT_TRUE(canvas().m_Views.empty());

  WeakRef<GameObject> firstRef = first;
  GameObject* second = host.Instantiate(kProbeTpl);
  ctrl.Link(second);  // a different view: the first is destroyed
  EXPECT_EQ(Trace(),
            (Lines{"created parent=none active", "destoryed parent=none active", "created parent=none active"}));
  EXPECT_EQ(ctrl.m_view.Get(), second->GetComponent<ProbeView>());
  host.Step();
  EXPECT_FALSE(firstRef);
}

TEST_F(ManagerTest, EventsForUnregisteredIdsOrWithoutAnIdDoNothing) {
  ProbeCtrl& ctrl = Probe();
  for (const char* tag :
       {ZRUIEvent::UICreate, ZRUIEvent::UIShow, ZRUIEvent::UIHide, ZRUIEvent::UIDestory, ZRUIEvent::UIUserData}) {
    Raise(tag, 999);
    ZREventManager::SP()->ExecuteEvent(tag);
  }
  const std::any notAnId[] = {std::string("fifty")};
  ZREventManager::SP()->ExecuteEvent(ZRUIEvent::UIShow, notAnId);
  ZRUIMananger::SP()->RemoveUICtrl(999);
  EXPECT_TRUE(Trace().empty());
  EXPECT_FALSE(ctrl.IsUILoaded());
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "\"ZRUIShow\" needs a UI id"));
}

TEST_F(ManagerTest, ASecondRegistrationOfAnIdIsReportedAndTheFirstStays) {
  ProbeCtrl& first = Probe();
  EXPECT_FALSE(
      ZRUIMananger::SP()->RegisterUICtrl(50, std::make_unique<ProbeCtrl>(ZRUIVo::Create(50, "UI/Probe", 0, false))));
  EXPECT_EQ(ZRUIMananger::SP()->GetUICtrl(50), &first);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "UI 50: a controller is registered under this id already"));
}

TEST_F(ManagerTest, BadTemplatesAreReportedWithIdAndPathAndALaterShowTriesAgain) {
  struct Case {
    const char* what;
    const char* path;
    const char* content;  // null: no file
    const char* message;
  };
  const Case cases[] = {
      {"missing", "UI/Missing", nullptr, "UI 70: cannot load the UI template 'UI/Missing'"},
      {"no view component", "UI/NoView",
       R"({"root": {"name": "NoView", "rect": {}, "components": [{"type": "OtherView"}]}})",
       "UI 70: the UI template 'UI/NoView' has no ProbeView component on its root"},
      {"malformed", "UI/Broken", R"({"root": {"name": "Broken", "components": [{"type": "Nope"}]}})",
       "UI 70: cannot instantiate the UI template 'UI/Broken'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Trace().clear();
    host.log().Clear();
    if (c.content) host.WriteAsset(std::string(c.path) + ".tpl.json", c.content);
    ProbeCtrl& ctrl = Register<ProbeCtrl>(ZRUIVo::Create(70, c.path, 0, false));
    Raise(ZRUIEvent::UIShow, 70);
    EXPECT_TRUE(host.log().Contains(LogLevel::Error, c.message)) << host.log().Lines().back().text;
    EXPECT_FALSE(ctrl.m_isLoadingRes);
    EXPECT_FALSE(ctrl.IsUILoaded());
    EXPECT_TRUE(Trace().empty());
    host.Step();
    EXPECT_EQ(GameObject::Find("NoView"), nullptr);  // the stray instance is not left behind

    host.WriteAsset(std::string(c.path) + ".tpl.json", kProbeTpl);
    Raise(ZRUIEvent::UIShow, 70);
    EXPECT_EQ(Trace(), (Lines{"created parent=none active", "showed parent=ZRUICanvas active"}));
    ZRUIMananger::SP()->RemoveUICtrl(70);
    m_Registered.pop_back();
  }
}

TEST(UIConfigTable, HoldsTheTenScreensWithTheirTemplatesAndLayers) {
  UIConfig::Init();
  struct Row {
    int id;
    const char* url;
    int order;
    bool link;
  };
  const Row rows[] = {{EXUIConfig::GameUI, "GameUI", 0, false},
                      {EXUIConfig::BagPanel, "BagPanel", 0, true},
                      {EXUIConfig::GameWinPanel, "GameWinPanel", 10, false},
                      {EXUIConfig::GameLosePanel, "GameLosePanel", 10, false},
                      {EXUIConfig::BagItemPanel, "BagItemPanel", 0, false},
                      {EXUIConfig::AnswerPanel, "AnswerPanel", 0, false},
                      {EXUIConfig::SetUpPanel, "SetUpPanel", 0, false},
                      {EXUIConfig::TipPanel, "TipPanel", 0, false},
                      {EXUIConfig::GuidePanel, "GuidePanel", 1, false},
                      {10, "AchievementPanel", 0, false}};
  EXPECT_EQ(UIConfig::m_UIMaps.size(), 10u);
  for (const Row& r : rows) {
    const ZRUIVo& vo = UIConfig::GetZRUIVo(r.id);
    EXPECT_EQ(vo.UIID, r.id);
    EXPECT_EQ(vo.Url, r.url);
    EXPECT_EQ(vo.Order, r.order) << r.url;
    EXPECT_EQ(vo.IsLink, r.link) << r.url;
  }
  EXPECT_THROW(UIConfig::GetZRUIVo(11), std::out_of_range);
}

}  // namespace
