// The web menu and the waiting scene as the data files build them, played by the headless
// runner as the web build: labels, panels, switches, the play button, the account buttons and
// the loader's Escape.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/fixture.h"
#include "tests/support/walkthrough.h"

namespace zk {
namespace {

std::string TextOf(const test::WalkRun& r, const std::string& path) {
  const nlohmann::json* o = r.Object(path);
  if (!o) return "<no " + path + ">";
  for (const auto& w : o->value("widgets", nlohmann::json::array()))
    if (w.value("kind", "") == "Text") return w.value("text", "");
  return "<no text on " + path + ">";
}

TEST(WebMenuScene, AFreshMenuShowsItsLabelsAndTheBestScore) {
  // Half a second on the menu, then the dump.
  const test::WalkRun r = test::Walk("MainMenuWebGL", "--platform web --seconds 0.4");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(TextOf(r, "Canvas/Music Button"), "Music: ON");
  EXPECT_EQ(TextOf(r, "Canvas/Subtitles Button"), "Subtitles: ON");
  EXPECT_EQ(TextOf(r, "Canvas/HighScoreText"), "High Score = 0 points");
  EXPECT_EQ(r.stored.value("HTMLFirstTime", -1), 0);
  ASSERT_NE(r.Object("Canvas/InfoPanel"), nullptr);
  EXPECT_FALSE(r.Object("Canvas/InfoPanel")->value("active", true));
  EXPECT_FALSE(r.Object("Canvas/LoadingPanel")->value("active", true));
}

TEST(WebMenuScene, TheWalkthroughOpensThePanelsTurnsBothSwitchesOffAndStartsTheShow) {
  const test::WalkRun r = test::Walk("MainMenuWebGL", "--platform web");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  EXPECT_EQ(r.stored.value("MusicOFF", -1), 1);
  EXPECT_EQ(r.stored.value("SubOFF", -1), 1);
  std::vector<std::string> scenes;
  for (const auto& e : r.Events("scene.load")) scenes.push_back(e.value("scene", ""));
  ASSERT_FALSE(scenes.empty()) << r.log;
  EXPECT_EQ(scenes.back(), "HTML 5");
  // The show greets the player: the menu has just set "HTMLFirstTime" to 0, the show 1.
  EXPECT_EQ(r.stored.value("HTMLFirstTime", -1), 1);
}

// Each of the menu's panels, Options among them, opens from its button and Escape closes it,
// leaving the menu as it was.
TEST(WebMenuScene, EscapeClosesEachPanelItsButtonOpens) {
  const struct {
    const char* button;
    const char* panel;
  } cases[] = {{"Help Button", "HelpPanel"}, {"Info Button", "InfoPanel"}, {"Options Button", "OptionsPanel"}};
  for (const auto& c : cases) {
    test::FixtureOptions o;
    o.platform = RuntimePlatform::Web;
    test::Fixture fx(o);
    ASSERT_TRUE(fx.World().LoadScene("MainMenuWebGL"));
    fx.Step(2);
    SceneObject* button = FindByName(c.button);
    ASSERT_TRUE(button && button->ActiveInHierarchy()) << c.button;
    button->GetComponent<Button>()->Click();
    fx.Step();
    ASSERT_TRUE(FindByName(c.panel)->ActiveInHierarchy()) << c.panel << " opens";
    fx.Input().KeyDown("escape");
    fx.Step();
    fx.Input().KeyUp("escape");
    fx.Step();
    EXPECT_FALSE(FindByName(c.panel)->ActiveInHierarchy()) << "Escape closes " << c.panel;
    EXPECT_EQ(fx.World().SceneName(), "MainMenuWebGL") << "and stays in the menu";
    EXPECT_TRUE(button->ActiveInHierarchy());
  }
}

// The loaded web menu, with the store prepared before it starts.
struct LoadedWebMenu {
  test::Fixture fx;
  LoadedWebMenu(RuntimePlatform platform, const std::vector<std::pair<const char*, int>>& stored)
      : fx(Options(platform)) {
    for (const auto& [key, value] : stored) fx.World().Store().SetInt(key, value);
    EXPECT_TRUE(fx.World().LoadScene("MainMenuWebGL"));
    fx.Step(2);
  }
  static test::FixtureOptions Options(RuntimePlatform platform) {
    test::FixtureOptions o;
    o.platform = platform;
    return o;
  }
  void Click(const std::string& name) {
    SceneObject* b = FindByName(name);
    ASSERT_TRUE(b && b->ActiveInHierarchy()) << name;
    b->GetComponent<Button>()->Click();
  }
  std::vector<int> TrophyIds() {
    std::vector<int> ids;
    for (const auto& r : fx.Service().requests)
      if (r.kind == "trophy") ids.push_back(r.id);
    return ids;
  }
};

// Sync sends the stored best score and, but in the page, the recorded trophies of the re-send
// list; without a session it sends nothing and warns.
TEST(WebMenuScene, SyncSendsTheStoredBestAndTheRecordedTrophies) {
  using Session = engine::FakeGameService::Session;
  const struct {
    RuntimePlatform platform;
    Session session;
    int scores;
    std::vector<int> trophies;
    const char* notice;
  } cases[] = {
      {RuntimePlatform::Desktop, Session::Yes, 1, {111195, 111199}, "Syncing started..."},
      {RuntimePlatform::Web, Session::Yes, 1, {}, "Syncing started..."},
      {RuntimePlatform::Web, Session::NoValue, 0, {}, "Can't sync... You're not signed in!"},
  };
  for (const auto& c : cases) {
    LoadedWebMenu m(c.platform, {{"HighScore", 345}, {"LazyDev", 1}, {"Stupid", 1}, {"Quirbo", 0}});
    m.fx.Service().session = c.session;
    m.fx.Service().succeed = true;
    m.Click("Sync Button");
    EXPECT_TRUE(FindByName("loadingGJ")->ActiveInHierarchy()) << "busy while the service is asked";
    m.fx.Step(3);
    EXPECT_EQ(m.fx.NoticeCount(c.notice), 1) << c.notice;
    ASSERT_EQ(m.fx.Service().Count("score"), c.scores);
    if (c.scores) {
      const auto& score = *std::find_if(m.fx.Service().requests.begin(), m.fx.Service().requests.end(),
                                        [](const auto& r) { return r.kind == "score"; });
      EXPECT_EQ(score.id, 345);
      EXPECT_EQ(score.text, "345");
      EXPECT_EQ(score.extra, "Cheating? No.");
      EXPECT_EQ(m.fx.NoticeCount("Your Highscore is uploaded successfully!"), 1);
    }
    EXPECT_EQ(m.TrophyIds(), c.trophies);
    EXPECT_FALSE(FindByName("loadingGJ")->ActiveInHierarchy());
  }
}

// Sign in opens the sign-in window at once; Trophies and Leaderboards open theirs as on the main
// menu (Trophies only when signed in).
TEST(WebMenuScene, TheAccountButtonsOpenTheServiceWindows) {
  using Session = engine::FakeGameService::Session;
  const struct {
    const char* button;
    Session session;
    std::vector<std::string> windows;
  } cases[] = {
      {"Sign In Button", Session::Never, {"sign in"}},
      {"Trophies Button", Session::Yes, {"trophies"}},
      {"Trophies Button", Session::NoValue, {}},
      {"Leaderboards Button", Session::NoValue, {"leaderboards"}},
  };
  for (const auto& c : cases) {
    LoadedWebMenu m(RuntimePlatform::Web, {});
    m.fx.Service().session = c.session;
    m.Click(c.button);
    if (c.session == Session::Never) {
      EXPECT_EQ(m.fx.Service().windows, c.windows) << "without waiting for a session answer";
    }
    m.fx.Step(3);
    EXPECT_EQ(m.fx.Service().windows, c.windows) << c.button;
  }
}

TEST(WebMenuScene, ReleasingEscapeInTheWaitingSceneGoesBackToTheMenuEarly) {
  const test::WalkRun r = test::Walk("WaitingRoomWebGL", "--platform web --seconds 3");
  ASSERT_EQ(r.exitCode, 0) << r.log;
  std::vector<std::string> scenes;
  for (const auto& e : r.Events("scene.load")) scenes.push_back(e.value("scene", ""));
  ASSERT_FALSE(scenes.empty()) << r.log;
  EXPECT_EQ(scenes.back(), "MainMenuWebGL") << "3 s is well before the scene's wait of 8 s";
}

}  // namespace
}  // namespace zk
