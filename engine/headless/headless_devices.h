// Headless devices: they do no output but record what they were asked, for tests and replays.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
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
  int CountOf(const std::string& clipPath) const;
  std::vector<struct Play> plays;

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

class RecordingVideo : public VideoDevice {
 public:
  void Play(const std::string& file, bool loop) override { played.push_back(file); (void)loop; }
  void Stop(const std::string& file) override { stopped.push_back(file); }
  std::vector<std::string> played, stopped;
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

// Writes an RGBA picture as PNG; false on failure.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba);

}  // namespace zk::engine
