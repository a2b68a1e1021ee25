// The video decoder on the game's own clips: pictures of the right size that move on with the
// clock, the same picture for the same time after a loop's rewind, and a clear error.
#include "backends/desktop/video_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace zk::desktop {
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
}  // namespace zk::desktop
