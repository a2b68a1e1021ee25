// The web build's version gate against a loopback HTTPS server serving the version document.
#include <gtest/gtest.h>

#include "online/starting_version_check.h"
#include "tests/support/online_rig.h"
#include "tests/support/temp_assets.h"

namespace zk {
namespace {

using test::HttpReply;
using test::HttpRequest;

// Plays the version check from its opening wait to its answer and checks which panel the player
// gets. After about six seconds the check shows the busy sign and asks for one document; a body
// that matches exactly opens the loading panel and asks for the menu, another body opens the bad
// version panel, and a failed request opens the network panel with its error text. Gate builds
// these panels hidden and wires them to the check, and Settle steps until one of the three shows.
// The last test calls the button methods directly, without waiting for an answer.
struct Gate {
  // No scenes: the way on ("MainMenuWebGL") is only asked for, so the gate's objects stay to be
  // looked at after the answer.
  test::TempAssets noScenes;
  // Must stay declared after noScenes: members are initialised in order of declaration, and the
  // rig's initialiser reads that folder's path.
  test::OnlineRig rig;
  StartingVersionCheck* check = nullptr;
  SceneObject *loading, *networkPanel, *badPanel, *loadingPanel;
  Text* networkText = nullptr;

  // An empty url means the rig's own server, whose address can be asked for only once the rig
  // exists.
  explicit Gate(test::HttpsServer::Handler handler, std::string url = {})
      : rig(std::move(handler), {}, {}, noScenes.Path()) {
    test::Fixture& fx = *rig.fx;
    loading = fx.Object("Loading");
    networkPanel = fx.Object("NetworkErrorPanel");
    networkText = fx.Add<Text>(fx.Object("NetworkErrorText", networkPanel));
    badPanel = fx.Object("BadVersionPanel");
    loadingPanel = fx.Object("LoadingPanel");
    // All four start hidden, so one found active later was shown by the check.
    for (SceneObject* o : {loading, networkPanel, badPanel, loadingPanel}) o->SetActive(false);
    check = fx.Add<StartingVersionCheck>(fx.Object("VersionCheck"));
    check->url = url.empty() ? rig.server->Url("/version.txt") : url;
    check->Loading = loading;
    check->NetworkErrorPanel = networkPanel;
    check->NetworkErrorText = networkText;
    check->BadVersionPanel = badPanel;
    check->LoadingPanel = loadingPanel;
  }
  // The busy sign is left out of the condition because it already shows while the request is
  // running, before there is an outcome. False means that no outcome came within the limit.
  bool Settle() {
    return rig.StepUntil([&] { return networkPanel->ActiveSelf() || badPanel->ActiveSelf() || loadingPanel->ActiveSelf(); },
                         3000, 0.05);
  }
};

TEST(StartingVersionCheck, OnlyTheByteOrderMarkAndTrueLetThePlayerIn) {
  struct Case {
    const char* what;
    HttpReply reply;
    enum { Fine, Bad, Network } outcome;
    std::string errorText;
  };
  // The whole body is compared byte for byte, so a single trailing line break is enough to refuse.
  // The status counts before the body: the 404 row carries the accepted text and is still a
  // network error. The literal for "False" is split because F and a are hex digits and would be
  // read as part of the \xBF escape; the T of "True" is not one.
  const Case cases[] = {
      {"yes", {200, "\xEF\xBB\xBFTrue"}, Case::Fine, ""},
      {"no byte-order mark", {200, "True"}, Case::Bad, ""},
      {"line break after", {200, "\xEF\xBB\xBFTrue\n"}, Case::Bad, ""},
      {"blank before", {200, " \xEF\xBB\xBFTrue"}, Case::Bad, ""},
      {"lower case", {200, "\xEF\xBB\xBFtrue"}, Case::Bad, ""},
      {"False", {200, "\xEF\xBB\xBF" "False"}, Case::Bad, ""},
      {"empty", {200, ""}, Case::Bad, ""},
      {"missing document", {404, "\xEF\xBB\xBFTrue"}, Case::Network, "404 Not Found"},
      {"server error", {500, ""}, Case::Network, "500 Internal Server Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gate g([&](const HttpRequest&) { return c.reply; });
    ASSERT_TRUE(g.Settle());
    EXPECT_EQ(g.rig.server->RequestCount(), 1u);
    EXPECT_EQ(g.rig.server->Requests()[0].method, "GET");
    // Each of these compares a state with the expected outcome, so it also fails when a panel or
    // log line of another outcome appears.
    EXPECT_EQ(g.rig.fx->Logged("Fine!"), c.outcome == Case::Fine);
    EXPECT_EQ(g.rig.fx->Logged("Network error!"), c.outcome == Case::Network);
    EXPECT_EQ(g.loadingPanel->ActiveSelf(), c.outcome == Case::Fine);
    EXPECT_EQ(g.badPanel->ActiveSelf(), c.outcome == Case::Bad);
    EXPECT_EQ(g.networkPanel->ActiveSelf(), c.outcome == Case::Network);
    EXPECT_EQ(g.networkText->text, c.errorText);
    if (c.outcome == Case::Fine) {
      EXPECT_TRUE(g.loading->ActiveSelf()) << "the busy sign stays while the menu loads";
    } else {
      EXPECT_FALSE(g.loading->ActiveSelf());
    }
    g.rig.fx->Step(1);
    // Asked for (and, with no scenes here, reported missing) only when the version is fine.
    EXPECT_EQ(g.rig.fx->Logged("\"MainMenuWebGL\""), c.outcome == Case::Fine);
  }
}

TEST(StartingVersionCheck, AnUnreachableDocumentShowsTheRequestsError) {
  // The handler would let the player in, but the url points to a port where nothing listens, so
  // the reply is never used.
  Gate g([](const HttpRequest&) { return HttpReply{200, "\xEF\xBB\xBFTrue"}; },
         "https://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/version.txt");
  ASSERT_TRUE(g.Settle());
  EXPECT_TRUE(g.networkPanel->ActiveSelf());
  // With no reply there is no status line to show, so the text is the request's own error.
  EXPECT_EQ(g.networkText->text, "Cannot connect to destination host");
  EXPECT_FALSE(g.loading->ActiveSelf());
  EXPECT_TRUE(g.rig.fx->Logged("Network error!"));
}

TEST(StartingVersionCheck, NothingHappensDuringTheFirstSixSeconds) {
  Gate g([](const HttpRequest&) { return HttpReply{200, "\xEF\xBB\xBFTrue"}; });
  g.rig.fx->StepSeconds(5.9, 0.05);
  EXPECT_EQ(g.rig.server->RequestCount(), 0u);
  for (SceneObject* o : {g.loading, g.networkPanel, g.badPanel, g.loadingPanel}) EXPECT_FALSE(o->ActiveSelf());
  // The steps add up to 6.1 s, just past the wait, so the two checks close in on the six seconds
  // from both sides.
  g.rig.fx->StepSeconds(0.2, 0.05);
  EXPECT_TRUE(g.loading->ActiveSelf()) << "the busy sign shows once the document is asked for";
}

TEST(StartingVersionCheck, LeavingTheSceneReleasesTheRequest) {
  Gate g([](const HttpRequest&) { return HttpReply{200, "\xEF\xBB\xBFTrue", {}, 1500}; });
  // Waits until the server has the request, so that the scene is cleared while the answer is still
  // outstanding.
  ASSERT_TRUE(g.rig.StepUntil([&] { return g.rig.server->RequestCount() == 1; }, 3000, 0.05));
  EXPECT_EQ(g.rig.web->InFlight(), 1u);
  g.rig.fx->World().ClearScene();
  // The count is read after one more step, which gives the release a frame to take effect.
  g.rig.fx->Step(1);
  EXPECT_EQ(g.rig.web->InFlight(), 0u);
}

TEST(StartingVersionCheck, ButtonsOpenTheDownloadPageAndQuit) {
  Gate g([](const HttpRequest&) { return HttpReply{200, "False"}; });
  // A known name stands for an address the check holds itself, while the full address further down
  // is opened as given.
  g.check->LoadURL("DownloadPageURL");
  EXPECT_FALSE(g.loadingPanel->ActiveSelf());
  EXPECT_TRUE(g.rig.fx->Logged("Opening www.tolvane.invalid"));
  EXPECT_FALSE(g.rig.fx->Logged("/zarnik/download")) << "only the host is logged";
  g.check->LoadURL("https://other.invalid/page?user=ann");
  EXPECT_TRUE(g.rig.fx->Logged("Opening other.invalid"));
  // The query stays out of the log, so a user name carried in an address is not written there.
  EXPECT_FALSE(g.rig.fx->Logged("user=ann"));
  g.check->LoadURL("javascript:alert(1)");
  EXPECT_TRUE(g.rig.fx->Logged("Not opened: not a web or mail address"));
  // Checked before Exit as well, so the quit request seen below can only come from that call.
  EXPECT_FALSE(g.rig.fx->World().QuitRequested());
  g.check->Exit();
  EXPECT_TRUE(g.loadingPanel->ActiveSelf());
  EXPECT_TRUE(g.rig.fx->World().QuitRequested());
}

}  // namespace
}  // namespace zk
