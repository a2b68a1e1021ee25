// The committed pictures and sounds: every name the game loads is there, decodes, and fits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "backends/gles/pcm_clip.h"
#include "backends/gles/rgba_image.h"

namespace zk::gles {
namespace {

const std::filesystem::path kAssets = ZARNIK_ASSETS_DIR;

struct PictureCase {
  std::string name;  // relative to assets/textures
  int width;
  int height;
};

// Builds 52 cases: 20 ads in two frames each, four kits and eight single pictures. Names follow a
// pattern such as ads/net_1_a.png, so a new ad needs its count raised here and in the test that
// compares the two frames.
std::vector<PictureCase> AllPictures() {
  std::vector<PictureCase> cases;
  for (const char* frame : {"a", "b"}) {
    for (int i = 1; i <= 4; ++i) cases.push_back({"ads/net_" + std::to_string(i) + "_" + frame + ".png", 512, 256});
    for (int i = 1; i <= 12; ++i) cases.push_back({"ads/download_" + std::to_string(i) + "_" + frame + ".png", 512, 160});
    for (int i = 1; i <= 4; ++i) cases.push_back({"ads/tv_" + std::to_string(i) + "_" + frame + ".png", 512, 288});
  }
  for (const char* kit : {"health", "health_fake", "ammo", "ammo_fake"}) cases.push_back({std::string("kits/") + kit + ".png", 256, 256});
  cases.push_back({"ads/close.png", 128, 128});
  cases.push_back({"ui/bullet.png", 64, 128});
  cases.push_back({"ui/crosshair.png", 64, 64});
  cases.push_back({"ui/warning.png", 128, 128});
  cases.push_back({"fx/hole.png", 128, 128});
  cases.push_back({"fx/hit.png", 128, 128});
  cases.push_back({"world/wall.png", 256, 256});
  cases.push_back({"world/floor.png", 256, 256});
  return cases;
}

// GoogleTest finds this by argument-dependent lookup and prints the name in place of raw bytes, so
// it has to stay in the namespace of PictureCase.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class Pictures : public testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, LoadsAtItsSize) {
  RgbaImage image;
  std::string error;
  ASSERT_TRUE(LoadRgbaImage((kAssets / "textures" / GetParam().name).string(), image, &error)) << error;
  EXPECT_EQ(image.width, GetParam().width);
  EXPECT_EQ(image.height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Committed, Pictures, testing::ValuesIn(AllPictures()),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                           std::string name = info.param.name;
                           // GoogleTest allows letters, digits and underscores in a test name, so
                           // ads/net_1_a.png becomes ads_net_1_a_png. Two pictures whose names
                           // differ just in punctuation would end up with the same test name,
                           // which GoogleTest rejects.
                           for (char& c : name) {
                             // The cast matters because std::isalnum is undefined for negative
                             // values, which a plain char can hold.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Drops the load's result and reason, so a caller can tell a failure just by the image it gets.
// That is why the ad and icon tests ask IsEmpty first.
RgbaImage Picture(const std::string& name) {
  RgbaImage image;
  LoadRgbaImage((kAssets / "textures" / name).string(), image);
  return image;
}

TEST(AssetSet, TheTwoFramesOfEveryAdDiffer) {
  for (const auto& [group, count] : {std::pair{"net", 4}, std::pair{"download", 12}, std::pair{"tv", 4}}) {
    for (int i = 1; i <= count; ++i) {
      const std::string stem = std::string("ads/") + group + "_" + std::to_string(i);
      const RgbaImage a = Picture(stem + "_a.png");
      const RgbaImage b = Picture(stem + "_b.png");
      ASSERT_FALSE(a.IsEmpty()) << stem;
      // One differing byte anywhere is enough to pass; how strongly the ad flashes is not
      // measured.
      EXPECT_NE(a.pixels, b.pixels) << stem << " does not flash";
    }
  }
}

TEST(AssetSet, FakeKitsLookAlmostButNotExactlyLikeRealOnes) {
  for (const char* kit : {"health", "ammo"}) {
    const RgbaImage real = Picture(std::string("kits/") + kit + ".png");
    const RgbaImage fake = Picture(std::string("kits/") + kit + "_fake.png");
    // The loop below indexes both pictures with the same i, so their sizes must match before it
    // starts.
    ASSERT_EQ(real.pixels.size(), fake.pixels.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < real.pixels.size(); i += 4) {
      // Compares red and green and leaves out blue and alpha. The two differences are added: 15 +
      // 10 = 25 counts as a different pixel, 12 + 12 = 24 does not.
      if (std::abs(real.pixels[i] - fake.pixels[i]) + std::abs(real.pixels[i + 1] - fake.pixels[i + 1]) > 24) ++differing;
    }
    const double share = static_cast<double>(differing) / (real.pixels.size() / 4.0);
    // For a 256 by 256 kit of 65536 pixels, the bounds ask for at least 328 differing pixels and
    // fewer than 32768: enough to be spotted, too few to look like another item.
    EXPECT_GT(share, 0.005) << kit;
    EXPECT_LT(share, 0.5) << kit;
  }
}

TEST(AssetSet, IconsAndEffectsAreClearAroundTheirShapeAndWorldTexturesOpaque) {
  for (const char* icon : {"ui/crosshair.png", "ui/bullet.png", "ui/warning.png", "fx/hole.png", "fx/hit.png"}) {
    const RgbaImage image = Picture(icon);
    ASSERT_FALSE(image.IsEmpty()) << icon;
    // The lowest byte of PixelAt is alpha. The corner must be fully clear and the centre nearly
    // solid, so an icon with a hole in its middle would fail.
    EXPECT_EQ(image.PixelAt(0, 0) & 0xFF, 0u) << icon;
    EXPECT_GT(image.PixelAt(image.width / 2, image.height / 2) & 0xFF, 200u) << icon;
  }
  for (const char* texture : {"world/wall.png", "world/floor.png"}) {
    const RgbaImage image = Picture(texture);
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. ASSERT stops
    // at the first bad pixel instead of reporting thousands.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) ASSERT_EQ(image.pixels[i], 255) << texture;
  }
}

struct SoundFamily {
  const char* stem;
  int variants;        // 0: a single file without a number
  double minSeconds;
  double maxSeconds;
};

void PrintTo(const SoundFamily& c, std::ostream* os) { *os << c.stem; }

class Sounds : public testing::TestWithParam<SoundFamily> {};

TEST_P(Sounds, EveryVariantIsAnAudibleDistinctMonoClip) {
  const SoundFamily& family = GetParam();
  std::vector<PcmClip> clips;
  // A family with 0 variants still runs once. Its name has no number, and its minimum length picks
  // the extension: music_arena (20 s) reads music_arena.ogg, pickup_ammo (0.1 s) reads
  // pickup_ammo.wav.
  for (int v = 1; v <= std::max(family.variants, 1); ++v) {
    // A single long piece (the music) is kept as OGG, the effects as WAV.
    const std::string name = family.variants == 0 ? std::string(family.stem) + (family.minSeconds >= 10 ? ".ogg" : ".wav")
                                                  : std::string(family.stem) + "_" + std::to_string(v) + ".wav";
    PcmClip clip;
    std::string error;
    ASSERT_TRUE(LoadPcmClip((kAssets / "sounds" / name).string(), clip, &error)) << name << ": " << error;
    EXPECT_EQ(clip.sampleRate, 22050) << name;
    // OpenAL places mono sounds in space but plays stereo ones without a position, so an effect
    // with two channels would lose its direction.
    EXPECT_EQ(clip.channels, 1) << name;
    EXPECT_GE(clip.Duration(), family.minSeconds) << name;
    EXPECT_LE(clip.Duration(), family.maxSeconds) << name;
    int peak = 0;
    // Widened to int before abs, since -32768 has no positive counterpart in 16 bits.
    for (std::int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The loudest sample must exceed 10922, a third of full scale.
    EXPECT_GT(peak, 32767 / 3) << name << " is nearly silent";
    // Checked against every clip kept so far, so four variants give six comparisons. The clip is
    // moved into the list only afterwards, as moving it earlier would leave nothing to compare.
    for (const PcmClip& earlier : clips) EXPECT_NE(earlier.samples, clip.samples) << name << " repeats a variant";
    clips.push_back(std::move(clip));
  }
}

// The stem doubles as the test's name, so stems must be unique and use letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Committed, Sounds,
                         testing::Values(SoundFamily{"punch", 4, 0.1, 1.0}, SoundFamily{"power_punch", 4, 0.2, 1.5},
                                         SoundFamily{"shot", 4, 0.1, 1.0}, SoundFamily{"reload", 4, 0.3, 3.5},
                                         SoundFamily{"inspect", 4, 0.2, 3.5}, SoundFamily{"oof", 4, 0.1, 1.0},
                                         SoundFamily{"battle_cry", 4, 0.5, 3.0}, SoundFamily{"hit", 4, 0.1, 1.0},
                                         SoundFamily{"pickup_health", 0, 0.1, 1.5},
                                         SoundFamily{"pickup_ammo", 0, 0.1, 1.5},
                                         SoundFamily{"music_arena", 0, 20.0, 30.0}),
                         [](const testing::TestParamInfo<SoundFamily>& info) { return std::string(info.param.stem); });

// A loop plays the last sample and then the first, so that step is held against the steps inside
// the piece. If the largest inner step were 4000, the seam could be at most 1000.
TEST(AssetSet, TheMusicLoopsWithoutAJumpAtTheSeam) {
  PcmClip music;
  ASSERT_TRUE(LoadPcmClip((kAssets / "sounds/music_arena.ogg").string(), music));
  ASSERT_GT(music.samples.size(), 2u);
  int largestStep = 0;
  for (std::size_t i = 1; i < music.samples.size(); ++i) {
    largestStep = std::max(largestStep, std::abs(music.samples[i] - music.samples[i - 1]));
  }
  const int seam = std::abs(music.samples.front() - music.samples.back());
  EXPECT_LE(seam, largestStep / 4) << "the wrap from the last sample to the first clicks";
}

TEST(AssetSet, PicturesAndSoundsStayUnderEightMegabytes) {
  std::uintmax_t total = 0;
  for (const char* folder : {"textures", "sounds"}) {
    // Walks subfolders too and counts every regular file, so a picture or sound that no test names
    // still uses up the budget.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kAssets / folder)) {
      if (entry.is_regular_file()) total += entry.file_size();
    }
  }
  // The limit is 8388608 bytes for both folders together, and a total of exactly that fails.
  EXPECT_LT(total, 8u * 1024 * 1024);
}

}  // namespace
}  // namespace zk::gles
