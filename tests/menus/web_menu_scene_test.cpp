// The web menu and the waiting scene as the data files build them, played by the headless
// runner as the web build: labels, panels, switches, the play button and the loader's Escape.
#include <gtest/gtest.h>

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
