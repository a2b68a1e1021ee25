// The desktop video device with a recording sound device: a clip's sound track is decoded once,
// starts with the first picture, holds while the clock stands, starts over when it goes back,
// is moved back in step when it drifts, and stops on Close; files without sound, and a device
// that cannot be heard, play pictures only.
#include "backends/gles/decoded_video.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace zk::gles {
namespace {

const std::string kMedia = std::string(ZARNIK_ASSETS_DIR) + "/media/";

// Notes every call as a line ("play 1 0.00", "pause 1", ...); offsets are what the test says.
class RecordingSound : public VideoSound {
 public:
  bool heard = true;
  std::vector<std::string> calls;
  std::vector<PcmClip> tracks;
  double offset = 0;  // what VideoSoundOffset answers for the playing voice

  bool CanPlayVideoSound() const override { return heard; }
  int VideoSoundRate() const override { return 32000; }
  int AddVideoSound(const PcmClip& track) override {
    tracks.push_back(track);
    calls.push_back("add");
    return static_cast<int>(tracks.size());
  }
  int PlayVideoSound(int clip, double at) override {
    calls.push_back("play " + std::to_string(clip) + " " + Seconds(at));
    playing = ++voices;
    offset = at;
    return playing;
  }
  void PauseVideoSound(int voice, bool paused) override {
    calls.push_back(std::string(paused ? "pause " : "resume ") + std::to_string(voice));
  }
  void StopVideoSound(int voice) override {
    calls.push_back("stop " + std::to_string(voice));
    if (voice == playing) playing = 0;
  }
  double VideoSoundOffset(int voice) const override { return voice == playing ? offset : -1; }
  void SeekVideoSound(int voice, double seconds) override {
    calls.push_back("seek " + std::to_string(voice) + " " + Seconds(seconds));
    offset = seconds;
  }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

 private:
  static std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
  }
  int voices = 0;
  int playing = 0;
};

using Calls = std::vector<std::string>;

TEST(DecodedVideo, TheSoundTrackFollowsThePicturesClock) {
  RecordingSound sound;
  std::vector<std::string> log;
  DecodedVideo video([&](const std::string& l) { log.push_back(l); }, &sound);
  const std::string angry = kMedia + "Angery_2 (1).mp4";
  ASSERT_GT(video.Open(7, angry, false), 2.5);
  ASSERT_EQ(sound.tracks.size(), 1u);
  EXPECT_EQ(sound.tracks[0].sampleRate, 32000) << "decoded at the device's own rate";
  EXPECT_GT(sound.tracks[0].Duration(), 1.5);
  EXPECT_EQ(sound.Take(), Calls{"add"});

  struct Step {
    double clock;      // the time shown
    double heardAt;    // where the sound device says the voice is, before the step
    Calls expected;
  };
  const Step steps[] = {
      {0.0, 0.0, {"play 1 0.00"}},         // starts with the first picture
      {0.5, 0.5, {}},                      // in step: left alone
      {0.5, 0.5, {"pause 1"}},             // the clock stands: held
      {0.5, 0.5, {}},                      // still held, once
      {0.6, 0.5, {"resume 1"}},            // and let go with the clock
      {1.4, 0.7, {"seek 1 1.40"}},         // drifted away: moved to the picture's time
      {1.5, 1.52, {}},
      {0.2, 1.6, {"stop 1", "play 1 0.20"}},  // the clock went back (a loop): over again
  };
  for (const Step& s : steps) {
    sound.offset = s.heardAt;
    video.Show(7, s.clock);
    EXPECT_EQ(sound.Take(), s.expected) << "at " << s.clock;
  }
  video.Close(7);
  EXPECT_EQ(sound.Take(), Calls{"stop 2"});
  video.Close(7);
  EXPECT_TRUE(sound.Take().empty()) << "closed once";

  // The same file again: the track is decoded only the first time.
  ASSERT_GT(video.Open(8, angry, false), 2.5);
  video.Show(8, 2.99);
  EXPECT_EQ(sound.Take(), Calls{}) << "started after its sound is over: silent until the clock goes back";
  video.Show(8, 0.1);
  EXPECT_EQ(sound.Take(), Calls{"play 1 0.10"});
  video.Close(8);
  EXPECT_EQ(sound.Take(), Calls{"stop 3"});
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST(DecodedVideo, PicturesOnlyWithoutASoundTrackOrADeviceToHearIt) {
  struct Case {
    const char* file;
    bool heard;
  };
  for (const Case c : {Case{"Quirbo_01 (1).mp4", true}, Case{"Angery_1 (1).mp4", false}}) {
    RecordingSound sound;
    sound.heard = c.heard;
    std::vector<std::string> log;
    DecodedVideo video([&](const std::string& l) { log.push_back(l); }, &sound);
    ASSERT_GT(video.Open(1, kMedia + c.file, true), 2.5) << c.file;
    for (double t : {0.0, 0.5, 0.5, 1.0, 0.2}) video.Show(1, t);
    video.Close(1);
    EXPECT_TRUE(sound.calls.empty()) << c.file << ": " << sound.calls.front();
    EXPECT_TRUE(log.empty()) << c.file;
  }
  // No sound device at all, as before videos had sound.
  DecodedVideo video({}, nullptr);
  ASSERT_GT(video.Open(1, kMedia + "Angery_1 (1).mp4", false), 2.5);
  video.Show(1, 0);
  video.Show(1, 0.5);
  video.Close(1);
}

}  // namespace
}  // namespace zk::gles
