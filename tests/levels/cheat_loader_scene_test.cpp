// The arena's hidden way into the tester area: a loose brick on a pillar's far face, which a
// punch sends to "Area_51".
#include <gtest/gtest.h>

#include "levels/cheat_loader.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

TEST(CheatLoaderScene, APunchAtTheArenasLooseBrickLoadsTheTesterArea) {
  test::Fixture fx;
  std::string error;
  ASSERT_TRUE(fx.World().LoadScene("ScoreMode", &error)) << error;
  SceneObject* brick = FindByName("LooseBrick");
  ASSERT_NE(brick, nullptr);
  ASSERT_NE(brick->GetComponent<CheatLoader>(), nullptr);
  // Stand north of the pillar, facing the brick.
  SceneObject* body = FindByName("FPSController");
  body->SetPosition({-8, 0.92f, 10.0f});
  body->SetRotation(EulerDegrees({0, 180, 0}));
  fx.Step(2);
  EXPECT_EQ(fx.World().PendingScene(), "");
  fx.Input().Press("Shoot");
  fx.Step(1);
  fx.Input().Release("Shoot");
  fx.StepSeconds(0.6);
  EXPECT_EQ(fx.World().PendingScene(), "Area_51");
  EXPECT_EQ(fx.World().SceneName(), "Area_51");
}

}  // namespace
}  // namespace zk
