// The headless sound device: what it was asked to play, kept for a window of the latest plays so
// that a run of hours holds its memory flat; loops play until stopped.
#include <gtest/gtest.h>

#include <string>

#include "engine/headless/headless_devices.h"

namespace zk::engine {
namespace {

TEST(RecordingAudio, KeepsTheLatestPlaysAndForgetsTheOldestBeyondItsWindow) {
  RecordingAudio audio;
  const std::size_t total = RecordingAudio::kKeptPlays * 3 + 17;
  for (std::size_t i = 0; i < total; ++i) audio.Play({"clip_" + std::to_string(i)}, 1, false, true, Vec3(0));
  ASSERT_EQ(audio.plays.size(), RecordingAudio::kKeptPlays);
  EXPECT_EQ(audio.plays.front().clip.path, "clip_" + std::to_string(total - RecordingAudio::kKeptPlays));
  EXPECT_EQ(audio.plays.back().clip.path, "clip_" + std::to_string(total - 1));
  EXPECT_EQ(audio.CountOf("clip_0"), 0) << "long forgotten";
  EXPECT_EQ(audio.CountOf("clip_" + std::to_string(total - 1)), 1);
  // Voices keep counting, and a loop plays on however many plays came after it.
  const int loop = audio.Play({"music"}, 1, true, false, Vec3(0));
  EXPECT_EQ(loop, static_cast<int>(total) + 1);
  for (std::size_t i = 0; i < RecordingAudio::kKeptPlays; ++i) audio.Play({"shot"}, 1, false, true, Vec3(0));
  EXPECT_TRUE(audio.IsPlaying(loop));
  audio.Stop(loop);
  EXPECT_FALSE(audio.IsPlaying(loop));
}

}  // namespace
}  // namespace zk::engine
