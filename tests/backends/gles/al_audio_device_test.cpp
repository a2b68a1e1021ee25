// The engine's sound device over OpenAL (its null output, so voices play on any machine): clips
// read once from the assets folder by their path, voices for one-shots and loops, a missing
// file reported once by name and then silent.
#include "backends/gles/al_audio_device.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"

namespace zk::gles {
namespace {

TEST(AlAudioDevice, PlaysClipsByPathAndReportsAMissingOneOnce) {
  // Set before AlAudio is built, because OpenAL picks its driver when it is first used, and a
  // later change would come too late.
  ScopedEnv drivers("ALSOFT_DRIVERS", "null");
  std::vector<std::string> lines;
  // The sink holds lines by reference, so lines is declared first and outlives the audio object.
  AlAudio audio({}, [&](const std::string& l) { lines.push_back(l); });
  AlAudioDevice device(audio, ZARNIK_ASSETS_DIR);

  const ClipId punch = device.ClipFor("sounds/punch_1.wav");
  // Checked before the skip below, since a clip must load even when no output could be opened.
  ASSERT_NE(punch, 0);
  EXPECT_EQ(device.ClipFor("sounds/punch_1.wav"), punch) << "loaded once";
  if (audio.IsSilent()) GTEST_SKIP() << "OpenAL's null output is not available here";

  // The shot is a one-shot placed in the world; the music loops and has no place, so its position
  // is just a filler.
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

  // Emptied so that the count below covers the missing file alone.
  lines.clear();
  EXPECT_EQ(device.Play({"sounds/nothing_here.wav"}, 1, false, false, {}), 0);
  EXPECT_EQ(device.Play({"sounds/nothing_here.wav"}, 1, false, false, {}), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("sounds/nothing_here.wav"), std::string::npos) << lines[0];
  EXPECT_EQ(device.Play({}, 1, false, false, {}), 0) << "no clip, no voice";
}

TEST(AlAudioDevice, PlaysAVideosSoundTrackHeldAndMoved) {
  PcmClip track;
  track.sampleRate = 22050;
  track.channels = 1;
  track.samples.assign(22050 * 2, 0);
  // A ramp that repeats after 50 samples, or 441 times a second at 22050 Hz. It climbs from -10000
  // (i % 50 = 0) to 9600 (49 * 400 - 10000), within 16 bits.
  for (std::size_t i = 0; i < track.samples.size(); ++i) track.samples[i] = static_cast<std::int16_t>((i % 50) * 400 - 10000);

  {
    AlAudio silent(AudioOptions{.openDevice = false});
    AlAudioDevice device(silent, ZARNIK_ASSETS_DIR);
    EXPECT_FALSE(device.CanPlayVideoSound()) << "no audio device: the video device decodes nothing";
    EXPECT_EQ(device.PlayVideoSound(device.AddVideoSound(track), 0), 0);
    // No voice was started here, so id 1 is unknown. A negative offset means there is no such
    // voice, which keeps it apart from 0, the start of a track.
    EXPECT_LT(device.VideoSoundOffset(1), 0);
  }

  ScopedEnv drivers("ALSOFT_DRIVERS", "null");
  AlAudio audio;
  AlAudioDevice device(audio, ZARNIK_ASSETS_DIR);
  if (audio.IsSilent()) GTEST_SKIP() << "OpenAL's null output is not available here";
  EXPECT_TRUE(device.CanPlayVideoSound());
  EXPECT_GT(device.VideoSoundRate(), 0);
  EXPECT_EQ(device.AddVideoSound(PcmClip{}), 0) << "an empty track";
  const int clip = device.AddVideoSound(track);
  ASSERT_NE(clip, 0);
  device.SetVolumes(0.5f, 1.0f, 0.25f);
  // 0.5 * 0.25 = 0.125, the product of the first and third volumes.
  EXPECT_FLOAT_EQ(device.VideoVolume(), 0.125f);
  const int voice = device.PlayVideoSound(clip, 1.0);
  ASSERT_GT(voice, 0);
  // The start is 1.0 s into a two-second track. There is no upper bound, because the voice runs on
  // while the test does.
  EXPECT_GE(device.VideoSoundOffset(voice), 0.99) << "started where the picture is";
  device.PauseVideoSound(voice, true);
  EXPECT_TRUE(audio.IsPaused(voice));
  // Paused and stopped voices both report false here; the offset tells them apart, as it stays at
  // its place for a held voice and turns negative for a stopped one.
  EXPECT_FALSE(device.IsPlaying(voice));
  const double held = device.VideoSoundOffset(voice);
  EXPECT_GE(held, 0.99) << "a held voice keeps its place";
  // Done while the voice is held, so that playback can't move the offset past the 0.01 s tolerance
  // before it is read.
  device.SeekVideoSound(voice, 0.25);
  EXPECT_NEAR(device.VideoSoundOffset(voice), 0.25, 0.01);
  device.PauseVideoSound(voice, false);
  EXPECT_TRUE(device.IsPlaying(voice));
  device.StopVideoSound(voice);
  EXPECT_FALSE(device.IsPlaying(voice));
  EXPECT_LT(device.VideoSoundOffset(voice), 0) << "stopped";
}

}  // namespace
}  // namespace zk::gles
