// The devices a World falls back on when its target gives none: they do no output but record
// what they were asked (tests and replays read them); no network, no hash, no input. The headless
// run uses them as they are. Defined in engine/headless.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/devices.h"

namespace zk::engine {

class RecordingAudio : public AudioDevice {
 public:
  struct Play {
    ClipRef clip;
    float volume;
    bool loop;
    bool spatial;
    int voice;
  };
  int Play(const ClipRef& clip, float volume, bool loop, bool spatial, Vec3 position) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;
  void SetVoicePosition(int, Vec3) override {}
  void SetListener(Vec3, Quat) override {}
  // Plays among the kept ones (see `plays`).
  int CountOf(const std::string& clipPath) const;
  // The most recent plays, oldest first: a run of hours keeps the last kKeptPlays, not all of them.
  static constexpr std::size_t kKeptPlays = 4096;
  std::deque<struct Play> plays;

 private:
  std::map<int, bool> looping_;
  int next_ = 1;
};

// Counts frames and writes a small valid PNG for every screenshot.
class RecordingRender : public RenderDevice {
 public:
  void Draw(const World&) override { ++frames; }
  bool Capture(const std::string& path) override;
  long long frames = 0;
  std::vector<std::string> captures;
};

// Decodes nothing: it reads the length of an MP4 file from its header, so that the players'
// clocks loop and end headless as they do in the window, and records what was asked. A file it
// cannot read still plays, with an unknown length (0): its clock runs on and never loops, and
// the file is listed in `unreadable` (tests build scenes without the media folder).
class RecordingVideo : public VideoDevice {
 public:
  double Open(int id, const std::string& path, bool loop) override;
  void Close(int id) override { stopped.push_back(id); }
  std::vector<std::string> played;      // the file names opened ("Angery_1 (1).mp4"), in order
  std::vector<std::string> unreadable;  // the paths of those it could not read
  std::vector<int> stopped;             // the players closed, in order
};

// No network: every request fails at once with a clear error.
class NullWeb : public WebDevice {
 public:
  void Start(std::shared_ptr<WebRequest> request, Kind, const std::string& url, const FormFields&) override;
  void Poll() override;
  std::vector<std::string> urls;

 private:
  std::vector<std::shared_ptr<WebRequest>> pending_;
};

class NullHasher : public PasswordHasher {
 public:
  std::string Hash2a(const std::string&, const std::string&) override { return {}; }
};

class NoInput : public InputSource {
 public:
  InputFrame Sample(long long) override { return {}; }
};

}  // namespace zk::engine
