// The event trace: every kind of event with its fields, nothing twice that changed nothing,
// and never a form field's value.
#include <gtest/gtest.h>

#include "engine/core/game_service_factory.h"
#include "engine/core/scene_dump.h"
#include "tests/support/fixture.h"

namespace zk::test {
namespace {

// Collects what a world reports to its trace while the tests play sounds, set animators, call the
// game service and send web requests, then compares kinds, counts and fields. The listener is
// added on construction, before a test makes its first object, and each event's printed line sits
// at the same index in lines as the event in events. The later tests leave the trace aside: they
// make game services by name and count, frame by frame, when their callbacks run.
struct Traced : Fixture {
  std::vector<engine::TraceEvent> events;
  std::vector<std::string> lines;
  Traced() {
    // The listener keeps this pointer, so a Traced must not be copied or moved while its world
    // runs.
    World().AddTraceListener([this](const engine::TraceEvent& e) {
      events.push_back(e);
      lines.push_back(engine::TraceLine(e));
    });
  }
  // Copies the events of one kind in the order they came, so an index here follows the order of
  // the calls in the test.
  std::vector<engine::TraceEvent> Of(const std::string& kind) const {
    std::vector<engine::TraceEvent> out;
    for (const auto& e : events)
      if (e.event == kind) out.push_back(e);
    return out;
  }
};

TEST(Trace, SoundsAnimatorsAndVideosNameTheirObjectByPath) {
  Traced t;
  SceneObject* player = t.Object("Player");
  SceneObject* cam = t.Object("Camera", player);
  auto* source = t.Add<AudioSource>(cam);
  auto* animator = t.Add<Animator>(cam);
  auto* video = t.Add<VideoPlayer>(cam);
  source->SetClip(ClipRef{"sounds/music.wav"});
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(ClipRef{"sounds/oof_1.wav"});
  source->Stop();
  source->Stop();  // nothing plays any more: no second event
  animator->SetTrigger("HandPunch");
  animator->SetTrigger("HandPunch");  // still pending: nothing new
  // Three calls, two events: true, nothing for the repeat, then false, which is why bools[1] reads
  // false below.
  animator->SetBool("HasGun", true);
  animator->SetBool("HasGun", true);  // unchanged
  animator->SetBool("HasGun", false);
  video->SetFile("intro.mp4");
  video->Play();
  video->Stop();

  const auto plays = t.Of("sound.play");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].Text("object"), "Player/Camera");
  EXPECT_EQ(plays[0].Text("clip"), "sounds/music.wav");
  EXPECT_EQ(plays[0].Text("loop"), "true");
  EXPECT_EQ(plays[1].Text("clip"), "sounds/oof_1.wav");
  EXPECT_EQ(plays[1].Text("oneShot"), "true");
  EXPECT_EQ(t.Of("sound.stop").size(), 1u);
  ASSERT_EQ(t.Of("animator.trigger").size(), 1u);
  EXPECT_EQ(t.Of("animator.trigger")[0].Text("trigger"), "HandPunch");
  const auto bools = t.Of("animator.bool");
  ASSERT_EQ(bools.size(), 2u);
  EXPECT_EQ(bools[1].Text("value"), "false");
  EXPECT_EQ(t.Of("video.source")[0].Text("file"), "intro.mp4");
  EXPECT_EQ(t.Of("video.play").size(), 1u);
  EXPECT_EQ(t.Of("video.stop").size(), 1u);

  // A looping sound ends with its object, and says so.
  source->Play();
  // The source sits on the player's child, so destroying the parent must reach it. The count of
  // two is the explicit stop above plus this one.
  Destroy(player);
  t.Step();
  EXPECT_EQ(t.Of("sound.stop").size(), 2u);
}

TEST(Trace, ServiceCallsAndAnswersNoticesScenesAndTheApp) {
  Traced t;
  // The canned replies are used up in the order of asking: true goes to the trophy and false to
  // the score. The session has its own setting.
  t.Service().answers = {true, false};
  t.Service().session = engine::FakeGameService::Session::Yes;
  GameService::UnlockTrophy(7, nullptr);
  GameService::AddScore({0, 120, "120 points", "Cheating? No."}, nullptr);
  GameService::CheckSession(nullptr);
  GameService::SetData("level", "3", true, nullptr);
  GameService::Notify("You have unlocked a trophy!", TextureRef{"textures/trophy.png"});
  LoadScene("Room1");
  App::OpenURL("https://example.org/help");
  App::Quit();
  App::CaptureScreenshot(t.World().Config().dataDir + "_shot.png");
  t.World().Step(1.0 / 60.0);  // one frame more, even though the game asked to quit

  const auto calls = t.Of("service.call");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].Text("operation"), "trophy");
  EXPECT_EQ(calls[0].Text("trophy"), "7");
  EXPECT_EQ(calls[1].Text("score"), "120");
  EXPECT_EQ(calls[1].Text("display"), "120 points");
  EXPECT_EQ(calls[1].Text("extra"), "Cheating? No.");
  EXPECT_EQ(calls[3].Text("key"), "level");
  EXPECT_EQ(calls[3].Text("value"), "3");
  EXPECT_EQ(calls[3].Text("global"), "true");
  const auto answers = t.Of("service.answer");
  ASSERT_EQ(answers.size(), 4u);
  // Looked up by operation, so the test does not depend on the order in which answers arrive.
  std::map<std::string, std::string> byOperation;
  for (const auto& a : answers) byOperation[a.Text("operation")] = a.Text("answer");
  EXPECT_EQ(byOperation["trophy"], "true");
  EXPECT_EQ(byOperation["score"], "false");
  EXPECT_EQ(byOperation["session"], "true");
  ASSERT_EQ(t.Of("notice").size(), 1u);
  EXPECT_EQ(t.Of("notice")[0].Text("icon"), "textures/trophy.png");
  ASSERT_EQ(t.World().Notices().Queued().size(), 1u) << "queued for the screen";
  EXPECT_EQ(t.Of("scene.load")[0].Text("scene"), "Room1");
  EXPECT_EQ(t.Of("url.open")[0].Text("url"), "https://example.org/help");
  EXPECT_EQ(t.Of("quit").size(), 1u);
  ASSERT_EQ(t.Of("screenshot").size(), 1u);
  EXPECT_EQ(t.Of("screenshot")[0].Text("written"), "true");
  // Calls made before the step and whatever came during it all carry frame 0, because that step is
  // the first.
  for (const auto& e : t.events) EXPECT_EQ(e.frame, 0) << e.event;
}

TEST(Trace, WebRequestsShowFieldNamesButNeverTheirValues) {
  Traced t;
  // The two values are here to be searched for in the printed lines, while the names user and
  // password must stay visible.
  auto post = Web::PostForm("https://service.example/login", {{"user", "kim"}, {"password", "hunter2-secret"}});
  auto get = Web::Get("https://service.example/news.txt");
  t.Step();
  ASSERT_TRUE(post->IsDone());
  const auto requests = t.Of("web.request");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Text("method"), "POST");
  EXPECT_EQ(requests[0].Text("fields"), "[\"user\",\"password\"]");
  EXPECT_EQ(requests[1].Text("method"), "GET");
  const auto done = t.Of("web.done");
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].Text("succeeded"), "false");
  EXPECT_FALSE(done[0].Text("error").empty());
  // Searches the printed lines of all events, so a value that slipped into an error text or an
  // address would be found too.
  for (const std::string& line : t.lines) {
    EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    EXPECT_EQ(line.find("kim"), std::string::npos) << line;
  }
}

TEST(Trace, LinesAreJsonWithFrameAndTimeFirst) {
  engine::TraceEvent e;
  e.frame = 12;
  e.gameTime = 0.2;
  e.event = "notice";
  // A TraceValue made without a value prints as null, and quotes inside text are escaped. Fields
  // keep the order given here, after frame, time and event.
  e.fields = {{"text", std::string("a \"quoted\" line")}, {"icon", engine::TraceValue()}};
  EXPECT_EQ(engine::TraceLine(e), R"({"frame":12,"time":0.2,"event":"notice","text":"a \"quoted\" line","icon":null})");
}

// --- the canned game service ------------------------------------------------------------------

TEST(CannedGameService, EachModeAnswersItsWayAfterItsDelay) {
  struct Case {
    std::string name;
    double delay;
    std::optional<bool> session;
    bool requests;
    int framesToAnswer;  // at 1/60 s a frame
  };
  // A delay of 0.51 s is 30.6 frames at 1/60 s, so the answer falls in the 31st. With no delay it
  // comes in the first step, not within the call.
  const std::vector<Case> cases = {
      {"offline", 5, std::nullopt, false, 1},  // offline answers at once, whatever the delay
      {"fail", 0, false, false, 1},
      {"succeed", 0, true, true, 1},
      {"succeed", 0.51, true, true, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.delay));
    engine::GameServiceContext ctx;
    ctx.delay = c.delay;
    std::string error;
    engine::Devices dev;
    dev.gameService = engine::MakeGameService(c.name, ctx, error);
    ASSERT_TRUE(dev.gameService) << error;
    engine::World world({}, dev);
    int answers = 0;
    std::optional<bool> session = !c.session;  // anything but the expected one
    // Each starts as the opposite of what is expected, so a callback that never ran cannot pass.
    bool trophy = !c.requests, score = !c.requests, data = !c.requests;
    GameService::CheckSession([&](std::optional<bool> s) { session = s, ++answers; });
    GameService::UnlockTrophy(3, [&](bool ok) { trophy = ok, ++answers; });
    GameService::AddScore({0, 10, "10", ""}, [&](bool ok) { score = ok, ++answers; });
    GameService::SetData("k", "v", false, [&](bool ok) { data = ok, ++answers; });
    // Stops one frame short: for 31 that is 30 steps, for 1 none at all, which shows that no
    // callback runs inside the request itself.
    world.StepFrames(c.framesToAnswer - 1);
    EXPECT_EQ(answers, 0);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(answers, 4);
    EXPECT_EQ(session, c.session);
    EXPECT_EQ(trophy, c.requests);
    EXPECT_EQ(score, c.requests);
    EXPECT_EQ(data, c.requests);
    world.StepFrames(60);
    EXPECT_EQ(answers, 4) << "each callback runs once";
  }
}

TEST(CannedGameService, UnknownAndMissingServicesAreRefusedAndAFactoryPlugsIn) {
  std::string error;
  EXPECT_FALSE(engine::MakeGameService("cloud", {}, error));
  EXPECT_NE(error.find("\"cloud\" is not a game service"), std::string::npos) << error;
  error.clear();
  engine::RegisterGameService("test-double", [](const engine::GameServiceContext& ctx, std::string& why)
                                                 -> std::shared_ptr<engine::GameServiceDevice> {
    // A factory may refuse: it returns null and its reason reaches the caller unchanged.
    if (ctx.dataDir.empty()) {
      why = "needs a data folder";
      return nullptr;
    }
    return std::make_shared<engine::FakeGameService>();
  });
  EXPECT_FALSE(engine::MakeGameService("test-double", {}, error));
  EXPECT_EQ(error, "needs a data folder");
  engine::GameServiceContext ctx;
  ctx.dataDir = "/tmp";
  EXPECT_TRUE(engine::MakeGameService("test-double", ctx, error));
  const auto names = engine::GameServiceNames();
  // Searched, not compared whole, since the list may hold other services as well.
  EXPECT_NE(std::find(names.begin(), names.end(), "test-double"), names.end());
}

}  // namespace
}  // namespace zk::test
