// The store channel: the name-to-table mapping, and what a channel link
// does with each kind of row (attach a behaviour, replace by a template,
// nothing), on its own object or on `Go`.

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/screens/MenuLinks.h"
#include "sdk/ChannelInfoVoCfgMgr.h"
#include "sdk/ChannelManager.h"
#include "sdk_fixture.h"

using namespace sdk_testing;
using ZRChannel::ChannelManager;

namespace {

// Names are matched as they stand, with no trimming or case folding: "review" has a table of its
// own, while "Review" and "review " with a trailing space fall through to the default table. So do
// the unlisted "desktop" and the empty name. Three names, oppo, meizu and vivo, share one table.
TEST(ChannelTable, EachNameHasItsTableComparedExactly) {
  struct Case {
    const char* name;
    const char* table;
  };
  const Case cases[] = {{"appstore", "Configs/ChannelAppStoreCfg"},  {"googleplay", "Configs/ChannelGooglePlayCfg"},
                        {"taptap", "Configs/ChannelTapTapCfg"},      {"oppo", "Configs/ChannelOppoCfg"},
                        {"meizu", "Configs/ChannelOppoCfg"},         {"vivo", "Configs/ChannelOppoCfg"},
                        {"review", "Configs/ChannelReviewNoAdsCfg"}, {"Review", "Configs/ChannelDefualtCfg"},
                        {"GooglePlay", "Configs/ChannelDefualtCfg"}, {"review ", "Configs/ChannelDefualtCfg"},
                        {"desktop", "Configs/ChannelDefualtCfg"},    {"", "Configs/ChannelDefualtCfg"}};
  // The name is quoted in the failure message so that the empty name and the trailing space can be
  // seen.
  for (const Case& c : cases) EXPECT_EQ(ChannelManager::TableFor(c.name), c.table) << "\"" << c.name << "\"";
}

// A behaviour without channel settings.
class Marker : public engine::Component {};

class ChannelLinkTest : public FrameworkTest {
 protected:
  // The order matters: the types are registered before Link() loads a scene that names them, and
  // the table is written before Init reads it.
  ChannelLinkTest() {
    auto& r = engine::TypeRegistry::Global();
    RegisterGameTypes(r);
    r.Register<Marker, engine::Component>("Marker");
    // Type 0 attaches the behaviour named in Info, Type 1 replaces the object by the template
    // named there, and another Type, such as 7, does nothing. Rows 3 and 6 both name Marker, so
    // only their Type tells them apart.
    host.WriteAsset("Configs/TestChannel.json", R"([
      {"ID": 1, "Type": 0, "Info": "RateOpenUrlScript", "Others": {"Key1": "market://details?id=x", "Key2": "other"}},
      {"ID": 2, "Type": 1, "Info": "Channel/Badge"},
      {"ID": 3, "Type": 0, "Info": "Marker", "Others": {"Key1": "unused"}},
      {"ID": 4, "Type": 0, "Info": "NoSuchBehaviour"},
      {"ID": 5, "Type": 1, "Info": "Channel/NoSuchTemplate"},
      {"ID": 6, "Type": 7, "Info": "Marker"},
      {"ID": 7, "Type": 0, "Info": ""},
      {"ID": 8, "Type": 0, "Info": "ChannelInfoVo"}])");
    // The position (5, 6) is given here while the linked object's rect gives none, so a
    // replacement that took over the old placement would show.
    host.WriteAsset("Channel/Badge.tpl.json", R"({"root": {"name": "Badge", "rect": {"anchoredPosition": [5, 6]},
        "components": [{"type": "Text", "text": "badge"}]}})");
    ChannelManager::SP()->Init("Configs/TestChannel");
  }
  // Loads a canvas holding, in order, "Before", the linked "Linked" (with a
  // button, as the rating button has) and "After".
  engine::GameObject* Link(int id, bool onOther = false) {
    // The "id" on Linked is what the "ref" in Go points to. With onOther false, Go is left out and
    // the link acts on its own object.
    host.LoadObjects(std::string(R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}],
        "children": [{"name": "Before", "rect": {}},
          {"name": "Linked", "id": "linked", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
          {"name": "After", "rect": {}},
          {"name": "Link", "rect": {}, "components": [{"type": "ChannelLink", "ID": )") +
                     std::to_string(id) + (onOther ? R"(, "Go": {"ref": "linked"})" : "") + "}]}]}]}");
    return engine::GameObject::Find(onOther ? "Linked" : "Link");
  }
  // The names come in sibling order, so a test sees where a replacement landed as well as that it
  // happened.
  static std::vector<std::string> Children() {
    std::vector<std::string> names;
    for (engine::Transform* t : engine::GameObject::Find("Canvas")->transform().children())
      names.push_back(t->gameObject().name());
    return names;
  }
};

// Key1 of row 1 must end up in m_URL, and Key2 must not.
TEST_F(ChannelLinkTest, AnAttachRowAddsTheBehaviourAndHandsItTheSettings) {
  engine::GameObject* linked = Link(1, /*onOther=*/true);
  auto* rate = linked->GetComponent<RateOpenUrlScript>();
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(rate->m_URL, "market://details?id=x");
  EXPECT_EQ(engine::GameObject::Find("Link")->GetComponent<RateOpenUrlScript>(), nullptr) << "Go is adapted, not the link";
  // The button it was attached to opens the link.
  std::vector<std::string> opened;
  host.engine().urlOpener = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  // No frame is stepped here after Link(), so the attached behaviour must already be listening to
  // a button that was on the object before it.
  linked->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=x"});
}

TEST_F(ChannelLinkTest, AReplaceRowPutsTheTemplateInTheLinkedObjectsPlace) {
  Link(2, /*onOther=*/true);
  host.Step();
  // Badge takes the second place, where Linked stood, and the link itself stays last.
  EXPECT_EQ(Children(), (std::vector<std::string>{"Before", "Badge", "After", "Link"}));
  auto& badge = static_cast<engine::RectTransform&>(engine::GameObject::Find("Badge")->transform());
  EXPECT_EQ(badge.anchoredPosition(), (engine::Vec2{5, 6})) << "the template's own placement";
  // Without Go the link replaces its own object.
  engine::Destroy(engine::GameObject::Find("Canvas"));
  // The first canvas has to be gone before the second loads, because Children() finds the canvas
  // by name.
  host.Step();
  Link(2);
  host.Step();
  // The link was the last child, so Badge is now last and Linked is untouched.
  EXPECT_EQ(Children(), (std::vector<std::string>{"Before", "Linked", "After", "Badge"}));
}

TEST_F(ChannelLinkTest, RowsThatCannotApplyLeaveTheObjectAsItWas) {
  struct Case {
    int id;
    const char* logged;  // "" when nothing is logged
  };
  const Case cases[] = {{3, ""},                                   // added, but it takes no settings
                        {4, "channel row 4: no component class"},  // unknown class
                        {5, "channel row 5: no template"},         // unknown template
                        {6, ""},                                   // a type that does nothing
                        {7, ""},                                   // no Info
                        {8, "channel row 8"},                      // not a component class
                        {99, ""}};                                 // no such row
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Cleared for each row, so that an error from the row before is not counted against this one.
    host.log().Clear();
    engine::GameObject* linked = Link(c.id, /*onOther=*/true);
    host.Step();
    // Stops the test before the pointer from Link() is used below if the object has been replaced.
    ASSERT_NE(engine::GameObject::Find("Linked"), nullptr);
    EXPECT_EQ(Children(), (std::vector<std::string>{"Before", "Linked", "After", "Link"}));
    // Marker is expected for row 3 alone; row 6 names it too, but its Type keeps it off.
    EXPECT_EQ(linked->GetComponent<Marker>() != nullptr, c.id == 3);
    if (*c.logged) {
      EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, c.logged)) << LogText(host.log());
    } else {
      EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u) << LogText(host.log());
    }
    // Each row starts from a fresh canvas, so Find() cannot return an object left by the row
    // before.
    engine::Destroy(engine::GameObject::Find("Canvas"));
    host.Step();
  }
}

// The table is read once, at launch.
TEST_F(ChannelLinkTest, ASecondTableIsRefusedAndTheFirstStays) {
  // Row 9 is only in this second table and row 1 only in the first, so the two checks below rule
  // out both a swap and a merge.
  host.WriteAsset("Configs/Other.json", R"([{"ID": 9, "Type": 0, "Info": "Marker"}])");
  ChannelManager::SP()->Init("Configs/Other");
  EXPECT_EQ(ZRChannel::ChannelInfoVoCfgMgr::SP()->GetConfig(9), nullptr);
  EXPECT_NE(ZRChannel::ChannelInfoVoCfgMgr::SP()->GetConfig(1), nullptr);
}

// A plain test with a host of its own: the ChannelLinkTest fixture loads a table in its
// constructor, and a later Init would be refused.
TEST(ChannelTableMissing, LeavesTheTableEmpty) {
  testing_support::TestHost host;
  ChannelManager::SP()->Init("Configs/ChannelNothere");
  EXPECT_TRUE(ZRChannel::ChannelInfoVoCfgMgr::SP()->ItemTable().empty());
  EXPECT_TRUE(host.log().Contains("[ERROR] Failed to init TabManager:Configs/ChannelNothere"));
  engine::GameObject* go = engine::GameObject::Create("Linked");
  ChannelManager::SP()->ApplyLink(1, go);
  // With no row 1 to find, the new object keeps just the one component it was created with.
  EXPECT_EQ(go->components().size(), 1u);
}

}  // namespace
