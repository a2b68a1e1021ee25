// Recording: the lines written for played frames, read back by the input-script player, give
// the game the same input frame by frame.
#include "backends/gles/input_recorder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "backends/gles/input_mapper.h"
#include "engine/headless/input_script.h"
#include "tests/support/fixture.h"

namespace zk::gles {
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
  played[1].keysDown = {"w"};
  played[1].keysPressed = {"w"};
  for (int i = 2; i < 6; ++i) played[i].keysDown = {"w"};
  played[3].mouseDelta = {3.3f, -1.7f};
  played[4].mouseDown[0] = played[4].mousePressed[0] = true;
  played[5].keysPressed = {"space"};
  played[5].keysReleased = {"space"};
  played[6].keysReleased = {"w"};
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

TEST(InputRecorder, WhatIsTypedIntoAPasswordFieldIsNeverWritten) {
  zk::test::Fixture fx;
  zk::SceneObject* o = fx.Object("Password");
  auto* field = fx.Add<zk::InputField>(o);
  field->password = true;
  field->focused = true;
  const std::string path = ::testing::TempDir() + "zarnik-record-masked.input";
  {
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path, error)) << error;
    zk::engine::InputFrame f;
    f.typedText = "hunter2";
    recorder.Frame(1, f);
    field->password = false;  // an ordinary field: typing is part of the recording
    f.typedText = "Bo";
    recorder.Frame(2, f);
  }
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
  EXPECT_NE(text.find("2 type \"Bo\""), std::string::npos) << text;
}

}  // namespace
}  // namespace zk::gles
