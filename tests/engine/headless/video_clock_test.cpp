// Video players headless: the clock runs in game time from Play, loops or stops at the file's
// length (read from the MP4 header), stands still while paused, and a missing file is logged.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/headless/headless_devices.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

const std::string kMedia = std::string(ZARNIK_ASSETS_DIR) + "/media/";

TEST(Mp4Length, ReadsTheMovieHeader) {
  EXPECT_NEAR(engine::Mp4Length(kMedia + "Quirbo_01 (1).mp4"), 6.0, 0.1);
  for (int i = 1; i <= 5; ++i)
    EXPECT_NEAR(engine::Mp4Length(kMedia + "Angery_" + std::to_string(i) + " (1).mp4"), 3.0, 0.1) << i;
  EXPECT_LT(engine::Mp4Length(kMedia + "missing.mp4"), 0);
  EXPECT_LT(engine::Mp4Length(std::string(ZARNIK_ASSETS_DIR) + "/game.json"), 0);
}

TEST(VideoClock, LoopsStopsAndPauses) {
  struct Case {
    const char* name;
    bool looping;
    double seconds;
    float time;
    bool playing;
  };
  const Case cases[] = {{"a loop within its first round", true, 2.0, 2.0f, true},
                        {"a loop past its end starts over", true, 8.0, 8.0f - 5.958f, true},
                        {"a single play past its end stops at the end", false, 8.0, 5.958f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Fixture fx;
    SceneObject* o = fx.Object("Screen");
    auto* v = fx.Add<VideoPlayer>(o);
    v->SetLooping(c.looping);
    v->SetFile("Quirbo_01 (1).mp4");
    EXPECT_FALSE(v->IsPlaying()) << "only a player that plays on awake starts by itself";
    v->Play();
    EXPECT_TRUE(v->IsPlaying());
    EXPECT_GT(v->PlayerId(), 0);
    fx.StepSeconds(c.seconds);
    EXPECT_NEAR(v->Time(), c.time, 0.05);
    EXPECT_EQ(v->IsPlaying(), c.playing);
  }
}

TEST(VideoClock, PauseStopAndFilesItCannotRead) {
  test::Fixture fx;
  auto* v = fx.Add<VideoPlayer>(fx.Object("Screen"));
  v->SetFile("Angery_2 (1).mp4");
  v->Play();
  fx.StepSeconds(1);
  Time::SetTimeScale(0);
  fx.StepSeconds(1);
  EXPECT_NEAR(v->Time(), 1.0, 0.02) << "game time: the pause holds the picture";
  Time::SetTimeScale(1);
  v->SetEnabled(false);
  EXPECT_FALSE(v->IsPlaying());
  v->SetEnabled(true);
  v->SetFile("nothing here.mp4");
  v->Play();
  // Headless it plays with an unknown length: the clock runs on, the file is noted.
  EXPECT_TRUE(v->IsPlaying());
  EXPECT_EQ(v->Length(), 0.0f);
  fx.StepSeconds(30);
  EXPECT_NEAR(v->Time(), 30.0, 0.05);
  EXPECT_TRUE(v->IsPlaying());
  auto& device = dynamic_cast<engine::RecordingVideo&>(*fx.World().GetDevices().video);
  EXPECT_EQ(device.played, (std::vector<std::string>{"Angery_2 (1).mp4", "nothing here.mp4"}));
  ASSERT_EQ(device.unreadable.size(), 1u);
  EXPECT_NE(device.unreadable[0].find("/media/nothing here.mp4"), std::string::npos);
}

// A device that learns a file's length only after opening it, as a browser does: the clock runs
// unbounded until the length is known, then loops or stops at it.
class LateLengthVideo : public engine::VideoDevice {
 public:
  double Open(int id, const std::string&, bool) override {
    known.erase(id);
    return 0;
  }
  void Close(int id) override { known.erase(id); }
  double Length(int id) override { return known.count(id) ? known[id] : 0; }
  std::map<int, double> known;
};

TEST(VideoClock, ALengthLearntAfterOpeningLoopsOrEndsTheClock) {
  struct Case {
    const char* name;
    bool looping;
    float time;  // 1 s with the length unknown, then 2.5 s more with a length of 1.5 s
    bool playing;
  };
  for (const Case& c :
       {Case{"a loop starts over", true, 0.5f, true}, Case{"a single play stops at the end", false, 1.5f, false}}) {
    SCOPED_TRACE(c.name);
    auto device = std::make_shared<LateLengthVideo>();
    test::Fixture fx(test::FixtureOptions{.video = device});
    auto* v = fx.Add<VideoPlayer>(fx.Object("Screen"));
    v->SetLooping(c.looping);
    v->SetFile("Angery_3 (1).mp4");
    v->Play();
    fx.StepSeconds(1);
    EXPECT_EQ(v->Length(), 0.0f);
    EXPECT_NEAR(v->Time(), 1.0, 0.02) << "unknown: the clock runs on";
    device->known[v->PlayerId()] = 1.5;
    fx.StepSeconds(2.5);
    EXPECT_FLOAT_EQ(v->Length(), 1.5f);
    EXPECT_NEAR(v->Time(), c.time, 0.05);
    EXPECT_EQ(v->IsPlaying(), c.playing);
  }
}

}  // namespace
}  // namespace zk
