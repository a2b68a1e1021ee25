// Recording: the lines written for played frames, read back by the input-script player, give
// the game the same input frame by frame.
#include "backends/desktop/input_recorder.h"

#include <gtest/gtest.h>

#include "backends/desktop/input_mapper.h"
#include "engine/headless/input_script.h"

namespace zarnik::desktop {
namespace {

// Axes as the game reads them: a missing axis reads 0.
float Axis(const zk::engine::InputFrame& f, const std::string& name) {
  for (const auto& [n, v] : f.axes)
    if (n == name) return v;
  return 0;
}

TEST(InputRecorder, AReplayOfTheRecordingGivesTheSameInput) {
  // Twelve frames of play: walking, a turn of the mouse with fractions, a shot, a tap of a key
  // shorter than a frame, a held power punch, typing.
  std::vector<InputState> played(12);
  played[1].keysDown = {"W"};
  played[1].keysPressed = {"W"};
  for (int i = 2; i < 6; ++i) played[i].keysDown = {"W"};
  played[3].mouseDelta = {3.3f, -1.7f};
  played[4].mouseDown[0] = played[4].mousePressed[0] = true;
  played[5].keysPressed = {"Space"};
  played[5].keysReleased = {"Space"};
  played[6].keysReleased = {"W"};
  for (int i = 7; i < 10; ++i) played[i].mouseDown[1] = true;
  played[7].mousePressed[1] = true;
  played[8].textTyped = "a b";
  played[9].mouseDelta = {-0.1f, 0};

  InputMapper mapper;
  std::map<std::string, float> axes;
  std::string script;
  std::vector<zk::engine::InputFrame> live;
  for (long long f = 0; f < static_cast<long long>(played.size()); ++f) {
    live.push_back(mapper.Map(played[f]));
    script += ScriptLinesOf(f, live.back(), axes);
  }
  script += ScriptActionLine(10, "click", "Resume Button");

  zk::engine::InputScript replay;
  std::string error;
  ASSERT_TRUE(replay.Parse(script, 1.0 / 60, error)) << error << "\n" << script;
  for (long long f = 0; f < static_cast<long long>(played.size()); ++f) {
    SCOPED_TRACE(testing::Message() << "frame " << f << "\n" << script);
    const zk::engine::InputFrame again = replay.Sample(f);
    const zk::engine::InputFrame& want = live[f];
    EXPECT_EQ(again.buttonsDown, want.buttonsDown);
    EXPECT_EQ(again.buttonsUp, want.buttonsUp);
    EXPECT_EQ(again.buttonsHeld, want.buttonsHeld);
    EXPECT_EQ(again.keysDown, want.keysDown);
    EXPECT_EQ(again.keysUp, want.keysUp);
    EXPECT_EQ(again.keysHeld, want.keysHeld);
    EXPECT_EQ(again.typedText, want.typedText);
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
      EXPECT_EQ(Axis(again, axis), Axis(want, axis)) << axis;  // exactly: the same float
  }
  ASSERT_FALSE(replay.Commands().empty());
  EXPECT_EQ(replay.Commands().back().verb, "click");
  EXPECT_EQ(replay.Commands().back().args, std::vector<std::string>{"Resume Button"});
}

TEST(InputRecorder, APasswordIsRecordedAsStars) {
  EXPECT_EQ(MaskedTyping("hunter2"), "*******");
  EXPECT_EQ(MaskedTyping("p\xC3\xA4ss\xE2\x82\xAC"), "*****") << "one star per character, not per byte";
  EXPECT_EQ(MaskedTyping(""), "");
  zk::engine::InputFrame f;
  f.typedText = MaskedTyping("secret");
  std::map<std::string, float> axes;
  EXPECT_EQ(ScriptLinesOf(3, f, axes), "3 type \"******\"\n");
}

}  // namespace
}  // namespace zarnik::desktop
