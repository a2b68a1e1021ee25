// The award panel as the scenes place it (assets/templates/Ui_AwardPanel.json), clicked through
// against the loopback award server.
#include <gtest/gtest.h>

#include "awards/award_giver.h"
#include "tests/support/online_rig.h"
#include "vocabulary/stored_keys.h"

namespace zk {
namespace {

using test::HttpReply;
using test::HttpRequest;

// Builds the award panel from its template and plays a whole claim through the placed controls,
// finding each by its object name, so a renamed object or an unwired button breaks the test. The
// one test walks through a win, a refused claim, an accepted claim and the closing of the panels,
// each step starting from the state the last one left. The handler chooses its answer by the
// posted user name. What Find() returns is used without a null check, so the names must exist in
// the template.
struct PlacedPanel {
  test::OnlineRig rig;
  explicit PlacedPanel(test::HttpsServer::Handler handler) : rig(std::move(handler)) {
    rig.fx->Build({{"objects", {{{"template", "Ui_AwardPanel"}}}}});
    rig.fx->Step(1);
  }
  SceneObject* Find(const char* name) { return rig.fx->World().FindByName(name); }
  bool Shown(const char* name) { return Find(name)->ActiveInHierarchy(); }
  void Click(const char* name) { Find(name)->GetComponent<Button>()->Click(); }
};

TEST(AwardPanelTemplate, WinClaimAndClose) {
  PlacedPanel p([](const HttpRequest& r) {
    const auto form = test::ParseForm(r.body);
    return HttpReply{200, form.at(0).second == "tester" ? "Success!" : "Banned!"};
  });
  AwardGiver* giver = p.Find("Ui_AwardPanel")->GetComponent<AwardGiver>();
  ASSERT_NE(giver, nullptr);
  EXPECT_FALSE(p.Shown("EndPanel"));
  EXPECT_FALSE(p.Find("Claim Button")->GetComponent<Button>()->interactable) << "nothing won, nothing to claim";

  SettingsStore::SetInt(stored::kHighScore, 75000);
  giver->GameEnd();
  EXPECT_TRUE(p.Shown("EndPanel"));
  EXPECT_TRUE(p.Find("Claim Button")->GetComponent<Button>()->interactable);
  EXPECT_NE(p.Find("WonAwards")->GetComponent<Text>()->text.find("Quirbo Flashlight"), std::string::npos);
  EXPECT_TRUE(p.Find("AwardPassword")->GetComponent<InputField>()->password) << "the password shows as stars";

  p.Find("AwardUsername")->GetComponent<InputField>()->text = "banned";
  p.Find("AwardPassword")->GetComponent<InputField>()->text = "12345678";
  p.Click("Claim Button");
  ASSERT_TRUE(p.rig.StepUntil([&] { return p.Shown("AwardErrorPanel"); }));
  EXPECT_EQ(p.Find("AwardErrorMessage")->GetComponent<Text>()->text,
            "Your account is banned! Try to login in the destination game to find out the reason.");
  p.Click("Award Error OK Button");
  EXPECT_FALSE(p.Shown("AwardErrorPanel"));

  // Only the name changes; the password typed for the refused claim is still in its field and is
  // sent again.
  p.Find("AwardUsername")->GetComponent<InputField>()->text = "tester";
  p.Click("Claim Button");
  ASSERT_TRUE(p.rig.StepUntil([&] { return p.Shown("AwardSuccessPanel"); }));
  EXPECT_FALSE(p.Shown("AwardLoadingPanel"));
  p.Click("Award Success OK Button");
  EXPECT_FALSE(p.Shown("AwardSuccessPanel"));
  p.Click("Award Close Button");
  EXPECT_FALSE(p.Shown("EndPanel"));
  // One request for each claim: a ban is an answer, so it is not retried.
  EXPECT_EQ(p.rig.server->RequestCount(), 2u);
}

}  // namespace
}  // namespace zk
