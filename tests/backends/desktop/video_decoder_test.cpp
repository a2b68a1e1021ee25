// The video decoder on the game's own clips: pictures of the right size that move on with the
// clock, the same picture for the same time after a loop's rewind, a sound track decoded whole
// at the rate asked for, and a clear error.
#include "backends/gles/video_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zk::gles {
namespace {

const std::string kMenuClip = std::string(ZARNIK_ASSETS_DIR) + "/media/Quirbo_01 (1).mp4";

TEST(VideoDecoder, PicturesFollowTheClockAndRewind) {
  VideoDecoder d;
  std::string error;
  ASSERT_TRUE(d.Open(kMenuClip, error)) << error;
  EXPECT_EQ(d.Width(), 640);
  EXPECT_EQ(d.Height(), 360);
  EXPECT_NEAR(d.Length(), 6.0, 0.1);
  EXPECT_DOUBLE_EQ(d.Length(), 5.959) << "the movie header's length, as the headless clock reads it";
  EXPECT_TRUE(d.Pixels().empty());
  ASSERT_TRUE(d.ShowAt(0));
  ASSERT_EQ(d.Pixels().size(), 640u * 360u * 4u);
  EXPECT_FALSE(d.ShowAt(0.01)) << "the next frame is not due yet";
  ASSERT_TRUE(d.ShowAt(1.5));
  const auto atOneAndAHalf = d.Pixels();
  ASSERT_TRUE(d.ShowAt(3.0));
  EXPECT_NE(d.Pixels(), atOneAndAHalf);
  ASSERT_TRUE(d.ShowAt(1.5));  // the clock went back: the decoder starts over
  EXPECT_EQ(d.Pixels(), atOneAndAHalf);
  EXPECT_TRUE(d.ShowAt(100)) << "past the end: the last picture";
  EXPECT_FALSE(d.ShowAt(101));
}

TEST(VideoDecoder, DecodesTheCommentarysSoundTrackWhole) {
  const std::string angry = std::string(ZARNIK_ASSETS_DIR) + "/media/Angery_1 (1).mp4";
  VideoDecoder d;
  std::string error;
  ASSERT_TRUE(d.Open(angry, error)) << error;
  ASSERT_TRUE(d.HasAudio());
  struct Case {
    int rate;
  };
  std::size_t atLow = 0;
  for (const Case c : {Case{22050}, Case{44100}, Case{48000}}) {
    PcmClip pcm;
    ASSERT_TRUE(d.DecodeAudio(c.rate, pcm, error)) << error;
    EXPECT_EQ(pcm.sampleRate, c.rate);
    EXPECT_EQ(pcm.channels, 1) << "the voice is mono";
    // The line fills most of the clip and never outlasts its pictures.
    const double seconds = pcm.Duration();
    EXPECT_GT(seconds, 1.5) << c.rate;
    EXPECT_LE(seconds, d.Length() + 0.01) << c.rate;
    if (c.rate == 22050) atLow = pcm.samples.size();
    // The same sound at another rate: the count scales with it (resampled, not cut or padded).
    EXPECT_NEAR(static_cast<double>(pcm.samples.size()) / c.rate, static_cast<double>(atLow) / 22050, 0.01) << c.rate;
    // He shouts: loud peaks and a voice's loudness overall, not silence or noise.
    double sum = 0;
    int peak = 0;
    for (std::int16_t v : pcm.samples) {
      sum += static_cast<double>(v) * v;
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    const double rms = std::sqrt(sum / static_cast<double>(pcm.samples.size()));
    EXPECT_GT(peak, 8000) << c.rate;
    EXPECT_GT(rms, 800.0) << c.rate;
  }
  // Decoding the sound leaves the pictures where they are.
  ASSERT_TRUE(d.ShowAt(0));
  EXPECT_EQ(d.Pixels().size(), 480u * 270u * 4u);
  ASSERT_TRUE(d.ShowAt(1.0));
}

TEST(VideoDecoder, AFileWithoutSoundSaysSo) {
  VideoDecoder d;
  std::string error;
  PcmClip pcm;
  EXPECT_FALSE(d.DecodeAudio(44100, pcm, error)) << "nothing open";
  ASSERT_TRUE(d.Open(kMenuClip, error)) << error;
  EXPECT_FALSE(d.HasAudio()) << "the menu's background is silent";
  error.clear();
  EXPECT_FALSE(d.DecodeAudio(44100, pcm, error));
  EXPECT_NE(error.find("no sound track"), std::string::npos) << error;
  EXPECT_TRUE(pcm.samples.empty());
}

TEST(VideoDecoder, AMissingOrBrokenFileSaysSo) {
  VideoDecoder d;
  std::string error;
  EXPECT_FALSE(d.Open(std::string(ZARNIK_ASSETS_DIR) + "/media/none.mp4", error));
  EXPECT_NE(error.find("none.mp4"), std::string::npos) << error;
  EXPECT_FALSE(d.ShowAt(0));
  error.clear();
  EXPECT_FALSE(d.Open(std::string(ZARNIK_ASSETS_DIR) + "/game.json", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zk::gles
