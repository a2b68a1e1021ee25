// The award claim offered on the death panel of the arena and the streamer show: shown only when
// the best score wins something, opening the panel, which keeps Enter from restarting the run.
#include <gtest/gtest.h>

#include "engine/core/ui_actions.h"
#include "engine/core/world.h"
#include "player/camera_attack.h"
#include "tests/support/fixture.h"
#include "vocabulary/stored_keys.h"

namespace zk {
namespace {

struct OfferCase {
  const char* scene;
  int bestBefore;
  int runScore;   // added before the death
  bool offered;
};
void PrintTo(const OfferCase& c, std::ostream* os) {
  *os << c.scene << ", best " << c.bestBefore << ", run " << c.runScore;
}
class AwardOfferOnDeath : public ::testing::TestWithParam<OfferCase> {};

TEST_P(AwardOfferOnDeath, ShownWhenTheBestWinsAndEnterStaysWithThePanel) {
  const OfferCase& c = GetParam();
  test::Fixture fx;
  engine::World& w = fx.World();
  std::string error;
  ASSERT_TRUE(w.LoadScene(c.scene, &error)) << error;
  w.Store().SetInt(stored::kHighScore, c.bestBefore);
  fx.Step();
  SendNamedMessage(w.FindWithTag("MANAGER"), "AddKey", c.runScore);
  SendNamedMessage(w.FindWithTag("MainCamera"), "Hit", 500);
  fx.StepSeconds(1);
  CameraAttack* player = w.FindWithTag("MainCamera")->GetComponent<CameraAttack>();
  ASSERT_TRUE(player->Dead);
  SceneObject* offer = w.FindByName("Award Offer Button");
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->ActiveInHierarchy(), c.offered);
  if (!c.offered) return;

  ASSERT_TRUE(engine::ClickControl(w, *offer));
  fx.Step();
  EXPECT_TRUE(w.FindByName("EndPanel")->ActiveInHierarchy());
  EXPECT_TRUE(w.FindByName("Claim Button")->GetComponent<Button>()->interactable);
  EXPECT_NE(w.FindByName("WonAwards")->GetComponent<Text>()->text.find("Quirbo Flashlight"), std::string::npos);

  // Enter typed into the user name, then Enter on the open panel: the run stays over.
  engine::FocusField(w, w.FindByName("AwardUsername")->GetComponent<InputField>());
  fx.Input().KeyDown("enter");
  fx.Input().Press("Submit");
  fx.Step();
  EXPECT_FALSE(w.FindByName("AwardUsername")->GetComponent<InputField>()->focused) << "Enter ended the edit";
  fx.Input().KeyUp("enter");
  fx.Input().Release("Submit");
  fx.Step(3);
  fx.Input().Press("Submit");
  fx.Step();
  fx.Input().Release("Submit");
  fx.Step(3);
  ASSERT_TRUE(w.FindWithTag("MainCamera")->GetComponent<CameraAttack>()->Dead);

  // Closed, the death panel's Enter tries again.
  ASSERT_TRUE(engine::ClickControl(w, *w.FindByName("Award Close Button")));
  fx.Step();
  EXPECT_FALSE(w.FindByName("EndPanel")->ActiveInHierarchy());
  fx.Input().Press("Submit");
  fx.Step();
  fx.Input().Release("Submit");
  fx.Step(2);
  EXPECT_FALSE(w.FindWithTag("MainCamera")->GetComponent<CameraAttack>()->Dead);
}

INSTANTIATE_TEST_SUITE_P(
    Awards, AwardOfferOnDeath,
    ::testing::Values(OfferCase{"ScoreMode", 0, 40, false}, OfferCase{"ScoreMode", 0, 60000, true},
                      OfferCase{"ScoreMode", 120000, 10, true}, OfferCase{"HTML 5", 0, 40, false},
                      OfferCase{"HTML 5", 0, -70000, true}),
    [](const auto& info) {
      std::string name = info.param.scene;
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      return name + (info.param.offered ? "Offered" : "NotOffered") + std::to_string(info.index);
    });

}  // namespace
}  // namespace zk
