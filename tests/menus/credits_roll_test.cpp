// The credits scenes as shipped: the names roll up, Escape or the button goes back to the
// menu, and only the end credits go back by themselves.
#include "menus/credits_roll.h"

#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace zk {
namespace {

TEST(CreditsRoll, TheNamesRollAndEscapeGoesBack) {
  test::Fixture fx;
  ASSERT_TRUE(fx.World().LoadScene("Credits"));
  const float start = FindByName("Roll")->GetComponent<UIRect>()->offset.y;
  fx.StepSeconds(2);
  EXPECT_LT(FindByName("Roll")->GetComponent<UIRect>()->offset.y, start - 100) << "upwards";
  EXPECT_FALSE(fx.World().CursorLocked());
  fx.StepSeconds(60);
  EXPECT_EQ(fx.World().SceneName(), "Credits") << "the plain credits wait for the player";
  fx.Input().Press("Cancel");
  fx.Step();
  fx.Input().Release("Cancel");
  fx.Step(2);
  EXPECT_EQ(fx.World().SceneName(), "MainMenu");
}

TEST(CreditsRoll, TheButtonGoesBack) {
  test::Fixture fx;
  ASSERT_TRUE(fx.World().LoadScene("Credits(End)"));
  fx.Step();
  FindByName("Back Button")->GetComponent<Button>()->Click();
  EXPECT_TRUE(FindByName("LoadingPanel")->ActiveInHierarchy());
  fx.Step();
  EXPECT_EQ(fx.World().SceneName(), "MainMenu");
}

TEST(CreditsRoll, TheEndCreditsGoBackByThemselves) {
  test::Fixture fx;
  ASSERT_TRUE(fx.World().LoadScene("Credits(End)"));
  fx.StepSeconds(44);
  EXPECT_EQ(fx.World().SceneName(), "Credits(End)");
  fx.StepSeconds(1.5);
  EXPECT_EQ(fx.World().SceneName(), "MainMenu");
  EXPECT_EQ(fx.LogCount("Scene \"MainMenu\" was not loaded"), 0);
}

}  // namespace
}  // namespace zk
