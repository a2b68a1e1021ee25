// A window's sound device: OpenAL clips and voices, one-shot or looped, flat or positional.
//
// Without an audio device (CI machines have none) everything still works and is silent:
// clips load, plays return no voice. A missing sound file logs one line and plays nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "backends/gles/log_sink.h"
#include "backends/gles/pcm_clip.h"

namespace zk::gles {

using ClipId = int;   // 0 is no clip
using VoiceId = int;  // 0 is no voice

struct AudioOptions {
  bool openDevice = true;  // false makes a silent device (tests, --mute)
  int maxVoices = 32;      // sounds playing at once; the oldest one-shot makes room
  std::string deviceName;  // an output device by name; empty for the system's default
  // Where the sound libraries' own start-up lines go (debug level); empty drops them.
  LogSink debugLog;
};

struct PlayOptions {
  float volume = 1.0f;             // 0..1
  float pitch = 1.0f;              // playback speed factor
  bool loop = false;
  bool positional = false;         // heard from `position` instead of inside the head
  glm::vec3 position{0.0f};        // world units
  float referenceDistance = 2.0f;  // world units at which the volume is unchanged
  float maxDistance = 60.0f;       // world units beyond which it gets no quieter
  double offset = 0;               // seconds into the clip where it starts
};

class AlAudio {
 public:
  explicit AlAudio(AudioOptions options = {}, LogSink log = {});
  ~AlAudio();
  AlAudio(const AlAudio&) = delete;
  AlAudio& operator=(const AlAudio&) = delete;

  bool IsSilent() const { return device_ == nullptr; }

  // Loads a .wav or .ogg once; the same path gives the same id. 0 when it cannot be read.
  ClipId LoadClip(const std::string& path);
  // Keeps sound decoded elsewhere (a video's track) as a clip of its own; 0 when it is not
  // mono or stereo.
  ClipId AddClip(const PcmClip& pcm, const std::string& name);
  // The decoded length of a clip; seconds.
  double ClipDuration(ClipId clip) const;
  // Samples per second the device mixes at (44100 when silent).
  int OutputRate() const;

  // Starts a clip; 0 when silent or for an unknown clip.
  VoiceId Play(ClipId clip, const PlayOptions& options = {});
  void Stop(VoiceId voice);
  void StopAll();
  bool IsPlaying(VoiceId voice) const;
  // A held voice keeps its place and goes on from there when let go.
  void SetPaused(VoiceId voice, bool paused);
  bool IsPaused(VoiceId voice) const;
  // Seconds into its clip of a playing or held voice; negative for one that has ended.
  double Offset(VoiceId voice) const;
  void Seek(VoiceId voice, double seconds);
  void SetVoiceVolume(VoiceId voice, float volume);
  void SetVoicePosition(VoiceId voice, glm::vec3 position);

  // The ears: position in world units, forward and up directions.
  void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up);
  void SetMasterVolume(float volume);

 private:
  struct Clip {
    std::string path;
    unsigned int buffer = 0;
    double duration = 0;  // seconds
  };
  struct Voice {
    unsigned int source = 0;
    VoiceId id = 0;
    bool loop = false;
    unsigned long startOrder = 0;
  };
  Voice* FindVoice(VoiceId voice);
  const Voice* FindVoice(VoiceId voice) const;
  Voice* FreeVoice();

  LogSink log_;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  std::vector<Clip> clips_;  // id - 1
  std::map<std::string, ClipId> clipByPath_;
  std::vector<Voice> voices_;
  VoiceId nextVoice_ = 1;
  unsigned long playCount_ = 0;
};

}  // namespace zk::gles
