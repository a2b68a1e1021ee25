// The hall: arming in real time, the trap line, the session check, the trap's text and trophy
// with the service's answers, and the way on.
#include "levels/hall.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk {
namespace {

// Trophy id that the recorded "trophy" requests are matched against; the settings key
// "StrongButStupid" marks the same trophy as earned in the local store.
constexpr int kStrongButStupidId = 109964;
using Session = engine::FakeGameService::Session;

// Builds the smallest scene Hall can run in, wired by hand instead of from a scene file. Member
// order matters: fx is initialised from assets, so assets comes first, and as members are
// destroyed in reverse the folder outlives the fixture that uses it.
struct TheHall {
  // An assets folder of its own: no "BossFight" there, so the hall stays loaded to be looked at.
  test::TempAssets assets;
  test::Fixture fx{Options(assets)};
  SceneObject* body = nullptr;
  Hall* hall = nullptr;
  Animator* trap = nullptr;
  Animator* text = nullptr;

  // The service's answers are set before Hall is added and before a frame runs, so whichever frame
  // sends a request meets them. The body starts at x 8, z 0: on the near side of the trap line at
  // -21 and short of the exit beyond z 5.
  explicit TheHall(Session session = Session::Yes, bool succeed = true) {
    fx.Service().session = session;
    fx.Service().succeed = succeed;
    body = fx.Object("FPSController", nullptr, {8, 1, 0});
    body->SetTag("Player");
    SceneObject* m = fx.Object("MANAGER");
    m->SetTag("MANAGER");
    hall = fx.Add<Hall>(m);
    trap = fx.Add<Animator>(fx.Object("Trap"));
    // Starts disabled, so that finding it enabled later proves the trap sprang.
    trap->SetEnabled(false);
    text = fx.Add<Animator>(fx.Object("HallText"));
    hall->warning = {"textures/ui/warning.png"};
    // Both references name the same body, so one SetPosition moves the player whichever of them is
    // read.
    hall->Player = body;
    hall->Player2 = body;
    hall->HallAnimator = trap;
    hall->MainTextAnimator = text;
    hall->LoadingPanel = fx.Object("Loading");
    hall->LoadingPanel->SetActive(false);
  }
  int Requests(const std::string& kind) { return fx.Service().Count(kind); }
  // Static because it runs while fx is still being initialised; it touches nothing but its
  // argument.
  static test::FixtureOptions Options(const test::TempAssets& a) {
    test::FixtureOptions o;
    o.assetsDir = a.Path();
    return o;
  }
};

TEST(Hall, TheTrapArmsAfterFifteenSecondsOfRealTimeAndSpringsWhileThePlayerIsPastTheLine) {
  TheHall h;
  h.fx.Step(1);
  // Past the line during the whole wait: one frame and 14.8 s fall short of 15 s, and the further
  // 0.3 s carries the clock to about 15.1 s.
  h.body->SetPosition({-21.5f, 1, 0});
  h.fx.StepSeconds(14.8);
  EXPECT_TRUE(h.hall->Wait);
  EXPECT_FALSE(h.hall->Jailed);
  EXPECT_FALSE(h.trap->Enabled());
  h.fx.StepSeconds(0.3);
  EXPECT_FALSE(h.hall->Wait);
  EXPECT_TRUE(h.hall->Jailed) << "sprung in the first frame after arming";
  EXPECT_TRUE(h.trap->Enabled());
}

TEST(Hall, TheLineIsStrictlyBelowMinusTwentyOne) {
  TheHall h;
  // Arms the trap while the body is still at x 8, so that position alone decides what follows. The
  // value -21 is exact in a float, which makes the first check a true test of equality.
  h.fx.StepSeconds(16);
  h.body->SetPosition({-21, 1, 0});
  h.fx.Step(3);
  EXPECT_FALSE(h.hall->Jailed);
  h.body->SetPosition({-21.01f, 1, 0});
  h.fx.Step(1);
  EXPECT_TRUE(h.hall->Jailed);
}

TEST(Hall, PausingHoldsTheTrapsTimeButNotTheArming) {
  TheHall h;
  h.fx.Step(1);
  // Scaled time stands still from here, so arming can come from real time alone.
  Time::SetTimeScale(0);
  h.fx.StepSeconds(15.2);
  EXPECT_FALSE(h.hall->Wait) << "armed in real time while paused";
  Time::SetTimeScale(1);
  h.body->SetPosition({-30, 1, 0});
  h.fx.Step(1);
  ASSERT_TRUE(h.hall->Jailed);
  // Scaled time adds up as 50 + 59.5 = 109.5 s, short of the trap's 110. Were the 30 paused
  // seconds counted it would be 139.5 and the text would have shown already; the last second takes
  // it to 110.5.
  h.fx.StepSeconds(50);
  Time::SetTimeScale(0);
  h.fx.StepSeconds(30);
  Time::SetTimeScale(1);
  h.fx.StepSeconds(59.5);
  EXPECT_EQ(h.text->TriggerCount("Show"), 0) << "30 paused seconds do not count";
  h.fx.StepSeconds(1);
  EXPECT_EQ(h.text->TriggerCount("Show"), 1);
}

TEST(Hall, SessionCheckAfterFourSecondsSetsConnectedForAnyAnswer) {
  struct Case {
    Session session;
    const char* log;
    bool connected;
  };
  // What counts is that an answer came, not what it says: a signed-out No still sets connected,
  // while NoValue and Never leave it false.
  const Case cases[] = {{Session::Yes, "Connected", true},
                        {Session::No, "Connected", true},
                        {Session::NoValue, "Not Connected", false},
                        {Session::Never, nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log ? c.log : "no answer at all");
    TheHall h(c.session);
    // The two steps bracket the four seconds: nothing asked at 3.9, one request by 4.2.
    h.fx.StepSeconds(3.9);
    EXPECT_EQ(h.Requests("session"), 0);
    h.fx.StepSeconds(0.3);
    EXPECT_EQ(h.Requests("session"), 1);
    EXPECT_EQ(h.hall->connected, c.connected);
    EXPECT_EQ(h.fx.Logged("Not Connected"), c.log && std::string(c.log) == "Not Connected");
    // "Not Connected" contains "Connected", so this counts 1 for either message; the check above
    // tells the two apart.
    EXPECT_EQ(h.fx.LogCount("Connected"), c.log ? 1 : 0);
  }
}

// Jailed at once after arming, then 110 s.
void SitOutTheTrap(TheHall& h) {
  // Needs a freshly built hall, as the times count from its start. 15.2 s arm the trap with the
  // body on the near side, the move springs it, and 109.5 s and then 110.5 s bracket its 110.
  h.fx.StepSeconds(15.2);
  h.body->SetPosition({-30, 1, 0});
  h.fx.StepSeconds(109.5);
  // A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_TRUE(h.hall->Jailed);
  EXPECT_EQ(h.text->TriggerCount("Show"), 0);
  h.fx.StepSeconds(1);
  EXPECT_EQ(h.text->TriggerCount("Show"), 1);
  h.fx.Step(3);  // the service answers
}

TEST(Hall, AfterTheTrapTheTrophyIsUploadedWhenConnectedOrKeptHereWhenNot) {
  struct Case {
    const char* what;
    Session session;
    bool succeed;
    int unlocks;
    const char* log;
    const char* notice;
    bool icon;
  };
  // Connected (Yes or No) means one upload, whose success or failure picks the log line and
  // notice. Not connected means no request, so there is no log line to expect, and the notice says
  // the trophy is kept.
  const Case cases[] = {
      {"uploaded", Session::Yes, true, 1, "Success!", "Your achievement has been uploaded successfully!", false},
      {"signed out is an answer", Session::No, true, 1, "Success!", "Your achievement has been uploaded successfully!", false},
      {"upload fails", Session::Yes, false, 1, "Something went wrong", "There was a problem while uploading your achievement...", true},
      {"no answer", Session::NoValue, true, 0, nullptr, "You have unlocked a trophy! It's saved until you sync...", false},
      {"never answered", Session::Never, true, 0, nullptr, "You have unlocked a trophy! It's saved until you sync...", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheHall h(c.session, c.succeed);
    SitOutTheTrap(h);
    int unlocks = 0;
    for (const auto& r : h.fx.Service().requests) unlocks += r.kind == "trophy" && r.id == kStrongButStupidId;
    EXPECT_EQ(unlocks, c.unlocks);
    // Equal to the count by id above, so no trophy with another id was sent.
    EXPECT_EQ(h.Requests("trophy"), c.unlocks);
    if (c.log) {
      EXPECT_EQ(h.fx.LogCount(c.log), 1);
    }
    EXPECT_EQ(SettingsStore::GetInt("StrongButStupid"), 1) << "stored whatever the answer";
    // An ASSERT, because the next two lines index the first notice.
    ASSERT_EQ(h.fx.Service().notices.size(), 1u);
    EXPECT_EQ(h.fx.Service().notices[0].text, c.notice);
    EXPECT_EQ(h.fx.Service().notices[0].icon.path, c.icon ? "textures/ui/warning.png" : "");
  }
}

TEST(Hall, WithTheTrophyAlreadyEarnedTheTextStillShowsAndNothingIsAsked) {
  TheHall h;
  // Set after Hall was added but before its first frame. The helper below still checks that the
  // text shows.
  SettingsStore::SetInt("StrongButStupid", 1);
  SitOutTheTrap(h);
  EXPECT_EQ(h.Requests("trophy"), 0);
  EXPECT_TRUE(h.fx.Service().notices.empty());
}

TEST(Hall, BeyondZFiveStoresSevenAndLoadsTheBossFightInAnyState) {
  for (bool armed : {false, true}) {
    SCOPED_TRACE(armed ? "armed" : "before arming");
    TheHall h;
    h.fx.StepSeconds(armed ? 16 : 1);
    // Exactly 5 is not beyond the exit. At x -60 the armed case has the body past the trap line as
    // well, so the exit is shown to work with the trap sprung.
    h.body->SetPosition({-60, 1, 5});
    h.fx.Step(2);
    EXPECT_EQ(SettingsStore::GetInt("Progress"), 0);
    h.body->SetPosition({-60, 1, 5.1f});
    h.fx.Step(2);
    EXPECT_EQ(SettingsStore::GetInt("Progress"), 7);
    EXPECT_TRUE(h.hall->LoadingPanel->ActiveSelf());
    EXPECT_TRUE(h.fx.Logged("Scene \"BossFight\" was not loaded"));
  }
}

// While locked in, the player sees how long the trap still holds; pausing holds the count; the
// line goes once the gates lift.
TEST(Hall, WhileLockedInTheTimeLeftIsShownAndHeldByAPause) {
  TheHall h;
  auto* line = h.fx.Add<Text>(h.fx.Object("TrapTime"));
  h.hall->TrapTimeText = line;
  h.fx.StepSeconds(16);
  EXPECT_EQ(line->text, "") << "nothing before the trap";
  h.body->SetPosition({-30, 1, 0});
  h.fx.Step(1);
  ASSERT_TRUE(h.hall->Jailed);
  EXPECT_EQ(line->text, "Locked in. The gates lift in 110 s");
  h.fx.StepSeconds(40);
  EXPECT_EQ(line->text, "Locked in. The gates lift in 70 s");
  Time::SetTimeScale(0);
  h.fx.StepSeconds(20);
  EXPECT_EQ(line->text, "Locked in. The gates lift in 70 s") << "a pause holds the trap's time";
  Time::SetTimeScale(1);
  // 40 + 69.5 = 109.5 s are used up, and the half second left is shown rounded up as 1.
  h.fx.StepSeconds(69.5);
  EXPECT_EQ(line->text, "Locked in. The gates lift in 1 s");
  h.fx.StepSeconds(1);
  EXPECT_EQ(h.text->TriggerCount("Show"), 1);
  EXPECT_EQ(line->text, "") << "gone when the gates lift";
}

TEST(Hall, TheTimeLeftCountsWholeSecondsRoundedUp) {
  const struct {
    // 109.01 rounds up to 110 and 0.2 to 1, while 0 stays 0 and a time already overrun, -3, is
    // held at 0.
    double left;
    const char* line;
  } cases[] = {{110, "Locked in. The gates lift in 110 s"}, {109.01, "Locked in. The gates lift in 110 s"},
               {0.2, "Locked in. The gates lift in 1 s"}, {0, "Locked in. The gates lift in 0 s"},
               {-3, "Locked in. The gates lift in 0 s"}};
  for (const auto& c : cases) EXPECT_EQ(Hall::TrapTimeLine(c.left), c.line) << c.left;
}

}  // namespace
}  // namespace zk
