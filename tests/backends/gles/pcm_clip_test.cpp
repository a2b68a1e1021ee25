// The WAV reader on well-formed, unusual and broken files, and the OGG path's refusals.
#include "backends/gles/pcm_clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <unistd.h>
#include <fstream>

namespace zk::gles {
namespace {

// Builds RIFF WAVE files chunk by chunk.
class WavBytes {
 public:
  // The 12-byte header comes first, which puts the size field at offset 4, where Bytes() expects
  // it.
  WavBytes() {
    Append("RIFF");
    U32(0);  // filled in by Bytes()
    Append("WAVE");
  }
  // Chunks land in the file in the order of the calls, so a test can put the data before the
  // format or leave either out. Each call returns the builder for chaining.
  WavBytes& Format(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    Append("fmt ");
    U32(16);
    U16(format);
    U16(channels);
    U32(rate);
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 352800 / 8 = 44100
    // and 16 / 8 = 2.
    U32(rate * channels * bits / 8);
    U16(static_cast<std::uint16_t>(channels * bits / 8));
    U16(bits);
    return *this;
  }
  // The default declaredSize is a marker for "use the body's real size". Another value is written
  // as it stands, which lets a test declare more bytes than follow.
  WavBytes& Chunk(const char* id, const std::vector<std::uint8_t>& body, std::uint32_t declaredSize = 0xFFFFFFFF) {
    Append(id);
    U32(declaredSize == 0xFFFFFFFF ? static_cast<std::uint32_t>(body.size()) : declaredSize);
    for (std::uint8_t b : body) bytes_.push_back(b);
    // RIFF chunks start at even offsets, and the pad byte is not part of the declared size.
    if (body.size() % 2 == 1) bytes_.push_back(0);  // the pad byte
    return *this;
  }
  // Splits each sample into its low and high byte, the order WAV uses: -1000 is 0xFC18 and becomes
  // 0x18, 0xFC.
  WavBytes& Samples16(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> body;
    for (std::int16_t s : samples) {
      body.push_back(static_cast<std::uint8_t>(s & 0xFF));
      body.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
    return Chunk("data", body);
  }
  // Fills in the RIFF size on a copy, so the builder itself stays unchanged. The size leaves out
  // the first 8 bytes: a header, a format chunk and one 16-bit sample take 12 + 24 + 10 = 46
  // bytes, so 38 is stored.
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out = bytes_;
    const auto size = static_cast<std::uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &size, 4);
    return out;
  }

 private:
  // push_back rather than insert: g++ 12 warns falsely about insert into a growing vector.
  void Append(const char* four) {
    // Copies exactly four characters without a terminator, so an id must have at least four.
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(four[i]));
  }
  // Shifting writes the lowest byte first, whatever the byte order of the host.
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  std::vector<std::uint8_t> bytes_;
};

TEST(DecodeWav, ReadsSixteenBitMono) {
  // Holds both ends of the 16-bit range, where a wrong sign or a clipped value would show.
  const std::vector<std::int16_t> samples{0, 1000, -1000, 32767, -32768};
  PcmClip clip;
  ASSERT_TRUE(DecodeWav(WavBytes().Format(1, 1, 22050, 16).Samples16(samples).Bytes(), clip));
  EXPECT_EQ(clip.sampleRate, 22050);
  EXPECT_EQ(clip.channels, 1);
  EXPECT_EQ(clip.samples, samples);
  EXPECT_NEAR(clip.Duration(), 5.0 / 22050.0, 1e-12);
}

TEST(DecodeWav, ReadsEightBitStereoAsSignedSixteenBit) {
  PcmClip clip;
  ASSERT_TRUE(DecodeWav(WavBytes().Format(1, 2, 8000, 8).Chunk("data", {128, 255, 0, 128}).Bytes(), clip));
  EXPECT_EQ(clip.channels, 2);
  // Eight-bit WAV samples are unsigned around 128, so the expected value is (b - 128) * 256: 128
  // gives 0, 255 gives 32512 and 0 gives -32768.
  EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{0, 127 << 8, -32768, 0}));
  // Duration counts frames, not samples: four values in two channels are two frames.
  EXPECT_NEAR(clip.Duration(), 2.0 / 8000.0, 1e-12);
}

TEST(DecodeWav, SkipsUnknownChunksIncludingOddSizedOnes) {
  PcmClip clip;
  // A reader that forgot the pad byte after the three-byte chunk would look for the next id one
  // byte too early and miss the format.
  const auto bytes = WavBytes()
                         .Chunk("LIST", {1, 2, 3})  // odd: followed by a pad byte
                         .Format(1, 1, 44100, 16)
                         .Chunk("fact", {0, 0, 0, 0})
                         .Samples16({7, -7})
                         .Bytes();
  ASSERT_TRUE(DecodeWav(bytes, clip));
  EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{7, -7}));
  EXPECT_EQ(clip.sampleRate, 44100);
}

TEST(DecodeWav, ATruncatedDataChunkKeepsTheWholeSamplesThatArrived) {
  // Declares 8 bytes of stereo samples but holds 6: one whole frame survives.
  PcmClip clip;
  const auto bytes = WavBytes().Format(1, 2, 22050, 16).Chunk("data", {1, 0, 2, 0, 3, 0}, 8).Bytes();
  ASSERT_TRUE(DecodeWav(bytes, clip));
  // A stereo frame takes 4 bytes, so the third sample, 3, has no partner and is dropped instead of
  // leaving half a frame.
  EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{1, 2}));
}

// The reason is only a fragment that the error text must contain, so the rest of the wording may
// change freely.
struct BrokenCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* reason;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenWav : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenWav, IsRefusedWithAReason) {
  PcmClip clip;
  std::string error;
  EXPECT_FALSE(DecodeWav(GetParam().bytes, clip, &error)) << GetParam().name;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << GetParam().name << ": " << error;
}

// The case names hold spaces and hyphens, which GoogleTest does not allow in test names, so the
// suffix is the index, as in Case0; the readable name appears in the failure messages.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenWav,
    testing::Values(BrokenCase{"empty", {}, "RIFF"},
                    BrokenCase{"not riff", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "RIFF"},
                    BrokenCase{"float samples", WavBytes().Format(3, 1, 22050, 32).Samples16({1}).Bytes(), "PCM"},
                    BrokenCase{"24-bit", WavBytes().Format(1, 1, 22050, 24).Samples16({1}).Bytes(), "16-bit"},
                    BrokenCase{"three channels", WavBytes().Format(1, 3, 22050, 16).Samples16({1}).Bytes(), "stereo"},
                    BrokenCase{"zero rate", WavBytes().Format(1, 1, 0, 16).Samples16({1}).Bytes(), "rate"},
                    BrokenCase{"data before format", WavBytes().Samples16({1}).Format(1, 1, 22050, 16).Bytes(), "before"},
                    BrokenCase{"no data", WavBytes().Format(1, 1, 22050, 16).Bytes(), "no data"},
                    BrokenCase{"no format", WavBytes().Chunk("LIST", {1, 2}).Bytes(), "no format"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return "Case" + std::to_string(info.index); });

TEST(DecodeOgg, RefusesBytesThatAreNotVorbis) {
  PcmClip clip;
  std::string error;
  // A valid WAV file is used here, so the refusal comes from the container being wrong and not
  // from damaged bytes.
  EXPECT_FALSE(DecodeOgg(WavBytes().Format(1, 1, 22050, 16).Samples16({1, 2}).Bytes(), clip, &error));
  EXPECT_NE(error.find("Ogg"), std::string::npos);
  EXPECT_FALSE(DecodeOgg({}, clip, &error));
}

TEST(LoadPcmClip, ReadsAFileAndNamesAMissingOne) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("zarnik_pcm_clip_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The upper-case extension checks that the name's case does not stop the file from being read as
  // WAV.
  const auto path = (dir / "blip.WAV").string();
  {
    const auto bytes = WavBytes().Format(1, 1, 22050, 16).Samples16({5, 6, 7}).Bytes();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is loaded below.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  PcmClip clip;
  ASSERT_TRUE(LoadPcmClip(path, clip));
  EXPECT_EQ(clip.samples.size(), 3u);
  std::string error;
  EXPECT_FALSE(LoadPcmClip((dir / "missing.wav").string(), clip, &error));
  EXPECT_EQ(error, "file not found");
  // A .ogg name goes to the OGG decoder, which refuses WAV bytes.
  const auto oggPath = (dir / "blip.ogg").string();
  std::filesystem::copy_file(path, oggPath, std::filesystem::copy_options::overwrite_existing);
  EXPECT_FALSE(LoadPcmClip(oggPath, clip, &error));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zk::gles
