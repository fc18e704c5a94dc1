// Links: only web and store links ever reach the platform's opener, and the
// rating button and the more-games box open theirs through it.

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/ui/button.h"
#include "framework/ZRDirector.h"
#include "game/screens/MenuLinks.h"
#include "game/screens/ScreenRegistration.h"
#include "support/test_host.h"
#include "ui/ZRButtonScale.h"

namespace {

// Checks which links an app may hand to the platform, with a recorder standing where the
// platform's opener would be. The constructor registers the types the object descriptions name and
// then swaps in the opener, so a test can load objects at once. Each test drives links in by a
// direct call or a button click and compares what arrived in the opened list.
class LinksTest : public ::testing::Test {
 protected:
  LinksTest() {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    Zarn::RegisterFrameworkTypes(r);
    RegisterScreenTypes(r);
    // The recorder answers true, so a false result from OpenURL in these tests comes from the link
    // being refused and not from a failed opener.
    host.engine().urlOpener = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
  }
  testing_support::TestHost host;
  std::vector<std::string> opened;
};

TEST_F(LinksTest, OnlyWebAndStoreLinksReachTheOpener) {
  struct Case {
    const char* url;
    bool open;
  };
  const Case cases[] = {{"https://example.com/game?id=1", true},
                        {"http://example.com", true},
                        {"market://details?id=com.zarn.game", true},
                        {"HTTPS://EXAMPLE.COM", true},
                        {"javascript:alert(1)", false},
                        {"file:///etc/passwd", false},
                        {"intent://scan/#Intent;scheme=zxing;end", false},
                        {"sh -c 'rm -rf ~'", false},
                        {"https://example.com/ && rm -rf ~", false},
                        {"https://example.com/\nx", false},
                        {"mailto:a@b.c", false},
                        {"", false}};
  for (const Case& c : cases) {
    opened.clear();
    host.log().Clear();
    EXPECT_EQ(engine::Application::OpenURL(c.url), c.open) << c.url;
    EXPECT_EQ(opened.size(), c.open ? 1u : 0u) << c.url;
    EXPECT_EQ(host.log().Contains(engine::LogLevel::Warning, "refusing"), !c.open) << c.url;
  }
}

TEST_F(LinksTest, RatingButtonOpensTheChannelsLink) {
  engine::GameObject* go = host.Instantiate(R"({"root": {"name": "Rate", "rect": {},
      "components": [{"type": "Image"}, {"type": "Button"}, {"type": "RateOpenUrlScript"}]}})");
  auto* rate = go->GetComponent<RateOpenUrlScript>();
  // The table holds two links, and the click must use the one under Key1.
  rate->ChannelLink({{"Key1", "market://details?id=com.zarn.game"}, {"Key2", "https://other"}});
  go->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.zarn.game"});

  // A table without the key is reported and keeps the link it had.
  rate->ChannelLink({{"Key2", "https://other"}});
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "\"Key1\""));
  EXPECT_EQ(rate->m_URL, "market://details?id=com.zarn.game");
}

TEST_F(LinksTest, MoreGamesButtonsOpenTheirOwnLinks) {
  host.Instantiate(R"({"root": {"name": "MoreGames", "rect": {}, "components": [{"type": "MoreGameBox"}],
      "children": [
        {"name": "GameA", "rect": {}, "components": [{"type": "Image"}, {"type": "ZRButtonScale"},
          {"type": "EXButtonCall", "m_Method": "ClickRate", "m_Argument": "https://example.com/a"}]},
        {"name": "Bad", "rect": {}, "components": [{"type": "Image"}, {"type": "ZRButtonScale"},
          {"type": "EXButtonCall", "m_Method": "ClickRate", "m_Argument": "file:///etc/passwd"}]}]}})");
  // Both buttons take the same ClickRate path. The list ends with one entry because the file link
  // is refused on the way.
  for (const char* name : {"GameA", "Bad"})
    engine::GameObject::Find(name)->GetComponent<Zarn::ZRButtonScale>()->onClick.Invoke();
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a"});
}

}  // namespace
