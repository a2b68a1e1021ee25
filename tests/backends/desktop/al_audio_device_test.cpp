// The engine's sound device over OpenAL (its null output, so voices play on any machine): clips
// read once from the assets folder by their path, voices for one-shots and loops, a missing
// file reported once by name and then silent.
#include "backends/desktop/al_audio_device.h"

#include <gtest/gtest.h>

#include "scoped_env.h"

namespace zk::desktop {
namespace {

TEST(AlAudioDevice, PlaysClipsByPathAndReportsAMissingOneOnce) {
  ScopedEnv drivers("ALSOFT_DRIVERS", "null");
  std::vector<std::string> lines;
  AlAudio audio({}, [&](const std::string& l) { lines.push_back(l); });
  AlAudioDevice device(audio, ZARNIK_ASSETS_DIR);

  const ClipId punch = device.ClipFor("sounds/punch_1.wav");
  ASSERT_NE(punch, 0);
  EXPECT_EQ(device.ClipFor("sounds/punch_1.wav"), punch) << "loaded once";
  if (audio.IsSilent()) GTEST_SKIP() << "OpenAL's null output is not available here";

  const int shot = device.Play({"sounds/punch_1.wav"}, 1.0f, false, true, {2, 0, 5});
  const int music = device.Play({"sounds/music_arena.ogg"}, 0.5f, true, false, {0, 0, 0});
  EXPECT_GT(shot, 0);
  EXPECT_GT(music, 0);
  EXPECT_NE(shot, music);
  EXPECT_TRUE(device.IsPlaying(music));
  device.SetListener({0, 1.6f, 0}, zk::EulerDegrees({0, 90, 0}));
  device.SetVoicePosition(shot, {1, 1, 1});
  device.Stop(music);
  EXPECT_FALSE(device.IsPlaying(music));

  lines.clear();
  EXPECT_EQ(device.Play({"sounds/nothing_here.wav"}, 1, false, false, {}), 0);
  EXPECT_EQ(device.Play({"sounds/nothing_here.wav"}, 1, false, false, {}), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("sounds/nothing_here.wav"), std::string::npos) << lines[0];
  EXPECT_EQ(device.Play({}, 1, false, false, {}), 0) << "no clip, no voice";
}

}  // namespace
}  // namespace zk::desktop
