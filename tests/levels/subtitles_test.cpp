// Subtitles: lines held for real-time seconds, the subtitle switch, and the video variant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/subtitles.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

// Drives the subtitle player frame by frame against the dialogue box's text, animator and video
// player, and checks what the player leaves on them. The helper below stores the switch first,
// then builds the scene and fills in the player's fields before any frame has run, so the first
// step already starts with the finished set-up. Results are read back as the shown text, counts of
// animator triggers and the enabled state of the video and the box.
struct Box {
  test::Fixture fx;
  SceneObject* box;
  Text* text;
  Animator* anim;
  VideoPlayer* video;
  Subtitles* s;

  Box(std::vector<std::string> lines, std::vector<int> waits, bool withVideo = false, int subOff = 0) {
    SettingsStore::SetInt("SubOFF", subOff);
    box = fx.Object("DialogueBox");
    text = fx.Add<Text>(box);
    anim = fx.Add<Animator>(box);
    video = fx.Add<VideoPlayer>(fx.Object("Screen"));
    s = fx.Add<Subtitles>(box);
    s->Dialogue = text;
    s->DialogueAnimator = anim;
    s->Video = withVideo;
    s->VideoPlayer = video;
    s->Subtitle = std::move(lines);
    s->Wait = std::move(waits);
  }
  int Fired(const char* trigger) const { return anim->TriggerCount(trigger); }
};

TEST(Subtitles, EachLineStaysForItsOwnRealTimeWait) {
  // The waits set how many lines are shown: three waits, so the fourth line stays out. "one"
  // stands until 2 s and "two" until 2 + 3 = 5 s, and the checks fall just before and after, at
  // 1.9, 2.1, 4.9 and 5.2 s.
  Box b({"one", "two", "three", "never shown"}, {2, 3, 1});
  b.fx.Step();  // start and the first line in the same frame
  EXPECT_EQ(b.Fired("Show"), 1);
  EXPECT_EQ(b.text->text, "one");
  EXPECT_EQ(b.Fired("Next"), 1);
  EXPECT_EQ(b.s->i, 1);
  b.fx.StepSeconds(1.9);
  EXPECT_EQ(b.text->text, "one");
  b.fx.StepSeconds(0.2);
  EXPECT_EQ(b.text->text, "two");
  EXPECT_EQ(b.Fired("Hide"), 0);
  b.fx.StepSeconds(2.8);
  EXPECT_EQ(b.text->text, "two");
  b.fx.StepSeconds(0.3);
  // The last line goes up and the box hides in the same frame; its wait delays nothing.
  EXPECT_EQ(b.text->text, "three");
  EXPECT_EQ(b.Fired("Hide"), 1);
  EXPECT_TRUE(b.s->done);
  b.fx.StepSeconds(5);
  EXPECT_EQ(b.text->text, "three");
  EXPECT_EQ(b.Fired("Next"), 3);
  EXPECT_EQ(b.Fired("Hide"), 1);
  EXPECT_TRUE(b.box->ActiveSelf()) << "without a video the box's object stays";
}

TEST(Subtitles, PausingTheGameDoesNotHoldTheLines) {
  // With the time scale at 0, only real time can bring up "two" at 1 s and the closing line at 2
  // s. The checks come at 1.1 and 2.2 s.
  Box b({"one", "two", ""}, {1, 1, 0});
  b.fx.Step();
  Time::SetTimeScale(0);
  b.fx.StepSeconds(1.1);
  EXPECT_EQ(b.text->text, "two");
  b.fx.StepSeconds(1.1);
  EXPECT_EQ(b.Fired("Hide"), 1);
  Time::SetTimeScale(1);
}

TEST(Subtitles, SwitchedOffItDoesNothingAtAll) {
  for (bool withVideo : {false, true}) {
    Box b({"one"}, {1}, withVideo, /*subOff=*/1);
    b.text->text = "untouched";
    // Three seconds outlast the single wait of 1 s, so a sequence that had started would have left
    // its triggers by now.
    b.fx.StepSeconds(3);
    EXPECT_FALSE(b.s->CanShowSubtitle);
    EXPECT_EQ(b.Fired("Show") + b.Fired("Next") + b.Fired("Hide"), 0);
    EXPECT_EQ(b.text->text, "untouched");
    EXPECT_EQ(b.s->i, 0);
    EXPECT_TRUE(b.video->Enabled());
    EXPECT_TRUE(b.box->ActiveSelf());
  }
}

TEST(Subtitles, AnEmptyListHidesInTheFirstFrame) {
  for (bool withVideo : {false, true}) {
    Box b({}, {}, withVideo);
    b.fx.Step();
    EXPECT_EQ(b.Fired("Show"), 1);
    EXPECT_EQ(b.Fired("Next"), 0);
    EXPECT_EQ(b.Fired("Hide"), 1);
    EXPECT_EQ(b.video->Enabled(), !withVideo);
    EXPECT_EQ(b.box->ActiveSelf(), !withVideo);
  }
}

TEST(Subtitles, OneLineShowsNextAndHidesInTheFirstFrame) {
  // This line is also the last, so its wait of 9 s holds nothing up.
  Box b({"only"}, {9});
  b.fx.Step();
  EXPECT_EQ(b.Fired("Show"), 1);
  EXPECT_EQ(b.Fired("Next"), 1);
  EXPECT_EQ(b.Fired("Hide"), 1);
  EXPECT_EQ(b.text->text, "only");
}

TEST(Subtitles, WithAVideoTheLastLineEndsTheVideoAndTheBox) {
  Box b({"a", "b"}, {2, 5}, /*withVideo=*/true);
  b.video->Play();
  b.fx.StepSeconds(1);
  EXPECT_TRUE(b.video->Enabled());
  EXPECT_TRUE(b.box->ActiveSelf());
  b.fx.StepSeconds(1.1);
  EXPECT_EQ(b.text->text, "b");
  EXPECT_FALSE(b.video->Enabled());
  EXPECT_FALSE(b.box->ActiveSelf());
}

TEST(Subtitles, FewerLinesThanWaitsShowsAnEmptyLineInsteadOfReadingPastTheList) {
  // The second wait has no line of its own. At 1 s it still counts as the last step, so the text
  // is emptied and the box hides.
  Box b({"a"}, {1, 1});
  b.fx.StepSeconds(1.2);
  EXPECT_EQ(b.text->text, "");
  EXPECT_EQ(b.Fired("Hide"), 1);
}

}  // namespace
}  // namespace zk
