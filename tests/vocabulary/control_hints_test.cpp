// The tutorial hints keep the game's "(Default [...])" texts and add the player's own controls
// after them, so a rebound key is taught where it now is.
#include "vocabulary/control_hints.h"

#include <gtest/gtest.h>

#include "enemies/cellbot.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

TEST(ControlHints, NameThePlayersOwnControlsAfterTheGamesDefaults) {
  test::Fixture fx;
  fx.Step();
  const struct {
    std::initializer_list<const char*> actions;
    const char* shown;
  } defaults[] = {{{"Shoot"}, " (yours: Mouse Left)"},
                  {{"PowerPunch"}, " (yours: Mouse Right)"},
                  {{"Screenshot"}, " (yours: Home)"},
                  {{"Left", "Right", "Forward", "Back"}, " (yours: A/D/W/S)"}};
  for (const auto& c : defaults) EXPECT_EQ(hints::Yours(c.actions), c.shown);

  // Shoot rebound to K: the hint says K, and the training robot's hint of a room started now too.
  Options::BeginRebind("Shoot");
  fx.Input().KeyDown("k");
  fx.Step();
  fx.Input().KeyUp("k");
  fx.Step();
  EXPECT_EQ(hints::Yours({"Shoot"}), " (yours: K)");
  ASSERT_TRUE(fx.World().LoadScene("Room1"));
  fx.Step(2);
  Cellbot* bot = FindObjectOfType<Cellbot>();
  ASSERT_TRUE(bot && bot->MainText);
  EXPECT_EQ(bot->MainText->text,
            "Punch with (Default [LMD]) (yours: K) and Power Punch with (Default [RMD]) (yours: Mouse Right)");
}

}  // namespace
}  // namespace zk
