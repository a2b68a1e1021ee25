// The web build's version-check scene file, played headless against the loopback server.
#include <gtest/gtest.h>

#include "tests/support/online_rig.h"

namespace zk {
namespace {

using test::HttpReply;
using test::HttpRequest;

// Loads scene files into a headless game whose web requests are answered by a handler inside the
// test, then steps the game and checks which objects are active, what their texts say and where
// their buttons lead. VersionScene gives every request the same reply, so status and body alone
// decide which way the version check goes, while the main menu test answers by path. A name that
// the scene lacks reads as not shown.
struct VersionScene {
  test::OnlineRig rig;
  explicit VersionScene(HttpReply reply) : rig([reply](const HttpRequest&) { return reply; }) {
    std::string error;
    EXPECT_TRUE(rig.fx->World().LoadScene("VersionCheck", &error)) << error;
  }
  SceneObject* Find(const char* name) { return rig.fx->World().FindByName(name); }
  bool Shown(const char* name) { return Find(name) && Find(name)->ActiveInHierarchy(); }
};

TEST(VersionCheckScene, StartScreenThenTheWebMenu) {
  // The three bytes before the word are the UTF-8 byte order mark, and they belong to the accepted
  // answer: the same status and word without them lead to BadVersionPanel in the next test.
  VersionScene s({200, "\xEF\xBB\xBFTrue"});
  s.rig.fx->StepSeconds(5.5, 0.05);
  EXPECT_TRUE(s.Shown("StartScreen"));
  EXPECT_FALSE(s.Shown("Loading"));
  ASSERT_TRUE(s.rig.StepUntil([&] { return s.rig.fx->Logged("Fine!"); }, 3000, 0.05));
  EXPECT_EQ(s.rig.server->Requests().at(0).path, "/version.txt") << "the configured version document";
  s.rig.fx->Step(1);
  EXPECT_EQ(s.rig.fx->World().SceneName(), "MainMenuWebGL") << "the yes leads to the web menu";
}

TEST(VersionCheckScene, TheErrorPanelsAndTheirButtons) {
  {
    VersionScene s({404, ""});
    ASSERT_TRUE(s.rig.StepUntil([&] { return s.Shown("NetworkErrorPanel"); }, 3000, 0.05));
    EXPECT_EQ(s.Find("NetworkErrorText")->GetComponent<Text>()->text, "404 Not Found");
    EXPECT_FALSE(s.Shown("Loading"));
    s.Find("Network Site Button")->GetComponent<Button>()->Click();
    EXPECT_TRUE(s.rig.fx->Logged("Opening www.tolvane.invalid"));
    s.Find("Network Quit Button")->GetComponent<Button>()->Click();
    EXPECT_TRUE(s.rig.fx->World().QuitRequested());
  }
  {
    VersionScene s({200, "True"});
    ASSERT_TRUE(s.rig.StepUntil([&] { return s.Shown("BadVersionPanel"); }, 3000, 0.05));
    EXPECT_FALSE(s.Shown("NetworkErrorPanel"));
    s.Find("Download Button")->GetComponent<Button>()->Click();
    EXPECT_TRUE(s.rig.fx->Logged("Opening www.tolvane.invalid"));
    EXPECT_FALSE(s.rig.fx->Logged("/zarnik/download"));
  }
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// The main menu carries the news panel and the award panel's entry.
TEST(MainMenuOnlinePieces, TheNewsFillsAndTheAwardsButtonOpensThePanel) {
  test::OnlineRig rig([](const HttpRequest& r) {
    // The length is given because the data holds zero bytes: 8 signature bytes, 4 length bytes and
    // "IHDR" make 16, and a plain C string would end after the first 8.
    if (r.path == "/news/7") return HttpReply{200, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)};
    return HttpReply{200, "doc " + r.path};
  });
  engine::World& w = rig.fx->World();
  std::string error;
  ASSERT_TRUE(w.LoadScene("MainMenu", &error)) << error;
  // Both conditions are needed: the seventh request can have reached the server while its reply is
  // still on the way.
  ASSERT_TRUE(rig.StepUntil([&] { return rig.server->RequestCount() == 7 && rig.web->InFlight() == 0; }));
  rig.fx->Step(2);
  ASSERT_NE(w.FindByName("Ui_NewsPanel"), nullptr) << "every document arrived: the panel stays";
  EXPECT_EQ(w.FindByName("Highlight")->GetComponent<Text>()->text, "doc /news/1");
  EXPECT_EQ(w.FindByName("ThisVersion")->GetComponent<Text>()->text, "This Version: 2.3.1");
  EXPECT_FALSE(w.FindByName("EndPanel")->ActiveInHierarchy());
  w.FindByName("Awards Button")->GetComponent<Button>()->Click();
  EXPECT_TRUE(w.FindByName("EndPanel")->ActiveInHierarchy());
}

}  // namespace
}  // namespace zk
