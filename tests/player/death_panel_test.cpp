// Every death panel with a pause menu behind it offers the way out the pause menu gives, since the
// pause menu is shut while the player is dead: to the main menu, and from the show in the page to
// the web menu (on the desktop the show's panel leads to the main menu: the web menu offers the
// full game to a player who has it).
#include <gtest/gtest.h>

#include "engine/core/ui_actions.h"
#include "engine/core/world.h"
#include "player/camera_attack.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

struct DeathCase {
  const char* scene;
  const char* menu;     // the main menu; the show's in the page is the web menu
  double settle = 0.1;  // seconds before the blow (the boss fight's intro takes 20)
  RuntimePlatform platform = RuntimePlatform::Desktop;
};
void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.scene; }
class DeathPanel : public ::testing::TestWithParam<DeathCase> {};

TEST_P(DeathPanel, ItsMainMenuButtonLeadsWhereThePauseMenuDoes) {
  test::FixtureOptions options;
  options.platform = GetParam().platform;
  test::Fixture fx(options);
  engine::World& w = fx.World();
  std::string error;
  ASSERT_TRUE(w.LoadScene(GetParam().scene, &error)) << error;
  fx.StepSeconds(GetParam().settle);
  CameraAttack* player = FindObjectOfType<CameraAttack>();
  ASSERT_NE(player, nullptr);
  SendNamedMessage(&player->Object(), "Hit", 500);
  fx.Step(3);
  ASSERT_TRUE(player->Dead);
  SceneObject* button = w.FindByName("Death Menu Button");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->ActiveInHierarchy()) << "shown with the death panel";
  ASSERT_TRUE(engine::ClickControl(w, *button));
  fx.Step();
  EXPECT_EQ(w.SceneName(), GetParam().menu);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DeathPanel,
                         ::testing::Values(DeathCase{"ScoreMode", "MainMenu"}, DeathCase{"HTML 5", "MainMenu"},
                                           DeathCase{"HTML 5", "MainMenuWebGL", 0.1, RuntimePlatform::Web},
                                           DeathCase{"Room1", "MainMenu"}, DeathCase{"Room2", "MainMenu"},
                                           DeathCase{"Room3", "MainMenu"}, DeathCase{"Room4", "MainMenu"},
                                           DeathCase{"Room5", "MainMenu"}, DeathCase{"Hall", "MainMenu"},
                                           DeathCase{"BossFight", "MainMenu", 21}),
                         [](const auto& info) {
                           std::string name = info.param.scene;
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name + (info.param.platform == RuntimePlatform::Web ? "InThePage" : "");
                         });

}  // namespace
}  // namespace zk
