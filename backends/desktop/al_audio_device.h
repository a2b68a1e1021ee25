// The desktop sound device: the engine's voices played through AlAudio, the listener on the camera.
#pragma once

#include <map>
#include <string>

#include "backends/desktop/al_audio.h"
#include "engine/core/devices.h"

namespace zk::desktop {

class AlAudioDevice : public zk::engine::AudioDevice {
 public:
  // Clips are read from `assetsDir`/<clip path>, each once.
  AlAudioDevice(AlAudio& audio, std::string assetsDir);

  int Play(const zk::ClipRef& clip, float volume, bool loop, bool spatial, zk::Vec3 position) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;
  void SetVoicePosition(int voice, zk::Vec3 position) override;
  void SetListener(zk::Vec3 position, zk::Quat rotation) override;

  // Looping sources (the music) and one-shots (the effects) are scaled apart; playing voices follow.
  void SetVolumes(float master, float music, float effects);

  // The clip of a path, loaded on first use; 0 when it cannot be read (logged once).
  ClipId ClipFor(const std::string& path);

 private:
  AlAudio& audio_;
  std::string assetsDir_;
  std::map<std::string, ClipId> clips_;  // by clip path, failures too
  struct Voice {
    float volume;
    bool loop;
  };
  std::map<int, Voice> voices_;  // what each voice was asked to play at, until it ends
  float music_ = 1, effects_ = 1;
};

}  // namespace zk::desktop
