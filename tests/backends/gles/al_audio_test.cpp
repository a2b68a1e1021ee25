// The sound device: clip loading and caching, missing files, silence without a device.
#include "backends/gles/al_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include <unistd.h>
#include <fstream>


namespace zk::gles {
namespace {

// Writes a 16-bit mono WAV of a short tone.
void WriteTone(const std::string& path, int sampleCount, int sampleRate = 22050) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(sampleCount));
  for (int i = 0; i < sampleCount; ++i) {
    // The step of 0.1 radians per sample gives about 351 Hz at 22050 Hz, and the peak of 8000
    // stays well inside 16 bits.
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(8000 * std::sin(i * 0.1));
  }
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::ofstream out(path, std::ios::binary);
  // Both helpers copy the number's bytes as they lie in memory. WAV fields are little-endian, so
  // the file comes out right on a little-endian machine.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk and
  // 8 for the data header make 36. For 11025 samples that is 36 + 22050 = 22086.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  // The six fields that follow must fill exactly these 16 bytes: format 1 (plain PCM), one
  // channel, sample rate, bytes per second, bytes per sample frame, and bits per sample.
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(sampleRate));
  u32(static_cast<std::uint32_t>(sampleRate * 2));
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// Every test here mixes into OpenAL's null output: no noise on a developer's speakers, and
// the same run on machines without a sound card. The driver list is read once a process.
const bool kNullOutput = [] {
  // The last argument of 0 keeps a value already in the environment, so a run can still choose
  // another driver. As a namespace-scope initializer this runs before the tests open a device.
  setenv("ALSOFT_DRIVERS", "null", 0);
  return true;
}();

AudioOptions Options(bool openDevice, int maxVoices) {
  AudioOptions options;
  options.openDevice = openDevice;
  options.maxVoices = maxVoices;
  return options;
}

class AudioTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side from deleting each other's files
    // in TearDown.
    dir_ = std::filesystem::temp_directory_path() / ("zarnik_al_audio_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    tone_ = (dir_ / "tone.wav").string();
    // 11025 samples at the default 22050 Hz last 0.5 s. The duration check depends on this, and so
    // do the tests that expect a one-shot to be still playing.
    WriteTone(tone_, 11025);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  LogSink Recorder() {
    // The sink captures the fixture, so an AlAudio that holds it must not outlive the test. Each
    // test keeps its AlAudio as a local, gone before TearDown.
    return [this](const std::string& line) { lines_.push_back(line); };
  }
  std::filesystem::path dir_;
  std::string tone_;
  std::vector<std::string> lines_;
};

TEST_F(AudioTest, ASilentDeviceStillLoadsClipsButPlaysNothing) {
  AlAudio audio(Options(false, 8), Recorder());
  EXPECT_TRUE(audio.IsSilent());
  const ClipId clip = audio.LoadClip(tone_);
  // Loading does not depend on an output device: the clip gets a real id and duration, and just
  // Play answers 0, the id for no voice.
  ASSERT_NE(clip, 0);
  EXPECT_NEAR(audio.ClipDuration(clip), 0.5, 1e-9);
  EXPECT_EQ(audio.LoadClip(tone_), clip);  // cached by path
  EXPECT_EQ(audio.Play(clip), 0);
  EXPECT_FALSE(audio.IsPlaying(0));
  // Calls on a silent device are harmless.
  audio.Stop(0);
  audio.StopAll();
  audio.SetListener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
  audio.SetMasterVolume(0.5f);
  // Silence that was asked for is not worth a line; a device that fails to open is, as a later
  // test checks.
  EXPECT_TRUE(lines_.empty());
}

TEST_F(AudioTest, AMissingFileLogsOneLineNamingItAndPlaysNothing) {
  AlAudio audio(Options(false, 8), Recorder());
  const std::string missing = (dir_ / "no_such_sound.wav").string();
  EXPECT_EQ(audio.LoadClip(missing), 0);
  // The failure is remembered as well: the second request gives 0 again without a second line.
  EXPECT_EQ(audio.LoadClip(missing), 0);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find(missing), std::string::npos);
  EXPECT_EQ(audio.Play(0), 0);
  EXPECT_EQ(audio.ClipDuration(0), 0.0);
  // 99 was not handed out, so an unknown id reads as zero length just as id 0 does.
  EXPECT_EQ(audio.ClipDuration(99), 0.0);
}

TEST_F(AudioTest, ABrokenFileIsReportedWithTheReason) {
  const std::string broken = (dir_ / "broken.wav").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // LoadClip reads it.
  std::ofstream(broken) << "this is not a wave file";
  AlAudio audio(Options(false, 8), Recorder());
  EXPECT_EQ(audio.LoadClip(broken), 0);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("RIFF"), std::string::npos);
}

TEST_F(AudioTest, ADeviceThatWillNotOpenGivesOneLineAndSilence) {
  AudioOptions options;
  options.deviceName = "no such output device";
  AlAudio audio(options, Recorder());
  EXPECT_TRUE(audio.IsSilent());
  // Failing to open is no error for the caller. One line names the device, and the object then
  // behaves like one built with openDevice false.
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("silent"), std::string::npos);
  EXPECT_NE(lines_[0].find("no such output device"), std::string::npos);
  const ClipId clip = audio.LoadClip(tone_);
  EXPECT_NE(clip, 0);
  EXPECT_EQ(audio.Play(clip), 0);
}

TEST_F(AudioTest, PlaysLoopedAndPositionalVoicesAndStopsThem) {
  AlAudio audio(Options(true, 8), Recorder());
  if (audio.IsSilent()) GTEST_SKIP() << "this OpenAL has no null output";
  EXPECT_TRUE(lines_.empty());
  const ClipId clip = audio.LoadClip(tone_);
  PlayOptions looped;
  looped.loop = true;
  looped.volume = 0.3f;
  const VoiceId music = audio.Play(clip, looped);
  PlayOptions positional;
  positional.positional = true;
  positional.position = {3, 0, -2};
  const VoiceId shot = audio.Play(clip, positional);
  ASSERT_NE(music, 0);
  ASSERT_NE(shot, 0);
  EXPECT_NE(music, shot);
  EXPECT_TRUE(audio.IsPlaying(music));
  EXPECT_TRUE(audio.IsPlaying(shot));
  audio.SetVoicePosition(shot, {0, 0, -1});
  audio.SetVoiceVolume(music, 0.1f);
  audio.SetListener({1, 2, 3}, {0, 0, -1}, {0, 1, 0});
  audio.Stop(music);
  EXPECT_FALSE(audio.IsPlaying(music));
  // The shot does not loop, so this holds only while its half-second tone lasts; slow work added
  // above could make the check fail.
  EXPECT_TRUE(audio.IsPlaying(shot));
  audio.StopAll();
  EXPECT_FALSE(audio.IsPlaying(shot));
  // A stopped voice's id stays dead: stopping it again touches nothing.
  audio.Stop(shot);
  EXPECT_EQ(audio.Play(0), 0);
}

TEST_F(AudioTest, WhenEveryVoiceIsBusyTheOldestOneShotMakesRoomButLoopsStay) {
  // Three voices are filled by the music, first and second, so third needs one to be freed. The
  // music is the oldest but loops, so it is passed over and first gives way. All of this has to
  // happen within the tone's 0.5 s, or a one-shot would end by itself.
  AlAudio audio(Options(true, 3), Recorder());
  if (audio.IsSilent()) GTEST_SKIP() << "this OpenAL has no null output";
  const ClipId clip = audio.LoadClip(tone_);
  PlayOptions looped;
  looped.loop = true;
  const VoiceId music = audio.Play(clip, looped);
  const VoiceId first = audio.Play(clip);
  const VoiceId second = audio.Play(clip);
  const VoiceId third = audio.Play(clip);
  ASSERT_NE(third, 0);
  EXPECT_TRUE(audio.IsPlaying(music));
  EXPECT_FALSE(audio.IsPlaying(first));
  EXPECT_TRUE(audio.IsPlaying(second));
  EXPECT_TRUE(audio.IsPlaying(third));
}

}  // namespace
}  // namespace zk::gles
