// PNG round trips, row flipping and the missing-texture checker.
#include "backends/gles/rgba_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace zk::gles {
namespace {

// Writes, reads and transforms small RGBA pictures and compares them pixel by pixel. Gradient
// makes the input row by row, with red following x, green following y, blue their sum and alpha
// falling with x, so swapped channels, rows or columns change the result. Wider pictures wrap in
// the 8-bit casts, which does no harm where only their size matters. The PNG tests go through a
// temporary file named after the process id and remove it at the end.
RgbaImage Gradient(int width, int height) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                                               static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x)});
    }
  }
  return image;
}

TEST(RgbaImage, PngRoundTripKeepsEveryPixel) {
  const auto path =
      (std::filesystem::temp_directory_path() / ("zarnik_rgba_image_test_" + std::to_string(getpid()) + ".png")).string();
  const RgbaImage written = Gradient(5, 3);
  ASSERT_TRUE(WritePng(path, written));
  RgbaImage read;
  ASSERT_TRUE(LoadRgbaImage(path, read));
  EXPECT_EQ(read.width, 5);
  EXPECT_EQ(read.height, 3);
  EXPECT_EQ(read.pixels, written.pixels);
  // PixelAt packs red into the highest byte and alpha into the lowest. At (1, 2) the channels are
  // 40, 120, 3 and 254, so the value is 0x287803FE.
  EXPECT_EQ(read.PixelAt(1, 2), 0x28780300u | (255 - 1));
  std::filesystem::remove(path);
}

TEST(RgbaImage, LoadingAMissingOrBrokenFileFailsWithAReason) {
  RgbaImage image;
  std::string error;
  EXPECT_FALSE(LoadRgbaImage("/nonexistent/picture.png", image, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(WritePng("/nonexistent/dir/out.png", Gradient(2, 2)));
  // A picture without pixels is refused even though the directory can exist.
  EXPECT_FALSE(WritePng("/tmp/never_written.png", RgbaImage{}));
}

// A downloaded picture is decoded from memory, and one too large a side is refused unread.
TEST(RgbaImage, DecodingFromMemoryKeepsPixelsAndRefusesHugePictures) {
  const auto path =
      (std::filesystem::temp_directory_path() / ("zarnik_rgba_decode_" + std::to_string(getpid()) + ".png")).string();
  auto bytesOf = [&](const RgbaImage& image) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
    // string.
    EXPECT_TRUE(WritePng(path, image));
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  RgbaImage read;
  std::string error;
  const RgbaImage small = Gradient(5, 3);
  ASSERT_TRUE(DecodeRgbaImage(bytesOf(small), read, &error)) << error;
  EXPECT_EQ(read.pixels, small.pixels);
  // Only the width, 40, exceeds the limit of 32; one side is enough for a refusal, and the error
  // must name the limit.
  EXPECT_FALSE(DecodeRgbaImage(bytesOf(Gradient(40, 2)), read, &error, 32));
  EXPECT_NE(error.find("32"), std::string::npos) << error;
  EXPECT_FALSE(DecodeRgbaImage("not a picture", read, &error));
  EXPECT_FALSE(DecodeRgbaImage("", read, &error));
  std::filesystem::remove(path);
}

TEST(RgbaImage, FlipRowsReversesTheRowOrder) {
  RgbaImage image = Gradient(4, 3);
  // FlipRows works in place, so the expected rows need a copy made beforehand.
  const RgbaImage original = image;
  FlipRows(image);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.PixelAt(x, y), original.PixelAt(x, 2 - y));
  }
}

TEST(RgbaImage, MissingTextureCheckerAlternatesMagentaAndWhite) {
  // Squares are 8 pixels wide: (7, 7) is the last pixel of the first square, and (8, 8) lies one
  // square across and one down, so it is magenta again.
  const RgbaImage checker = MissingTextureChecker(32, 8);
  ASSERT_EQ(checker.width, 32);
  EXPECT_EQ(checker.PixelAt(0, 0), 0xFF00FFFFu);
  EXPECT_EQ(checker.PixelAt(7, 7), 0xFF00FFFFu);
  EXPECT_EQ(checker.PixelAt(8, 0), 0xFFFFFFFFu);
  EXPECT_EQ(checker.PixelAt(0, 8), 0xFFFFFFFFu);
  EXPECT_EQ(checker.PixelAt(8, 8), 0xFF00FFFFu);
}

}  // namespace
}  // namespace zk::gles
