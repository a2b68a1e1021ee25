// A window's sound device: the engine's voices played through AlAudio, the listener on the camera.
#pragma once

#include <map>
#include <string>

#include "backends/gles/al_audio.h"
#include "backends/gles/video_sound.h"
#include "engine/core/devices.h"

namespace zk::gles {

// Videos' sound tracks play here too, flat, at the effects volume like the other sounds.
class AlAudioDevice : public zk::engine::AudioDevice, public VideoSound {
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

  // What a video's own sound is played at (master times effects): the page's video elements.
  float VideoVolume() const { return master_ * effects_; }

  bool CanPlayVideoSound() const override { return !audio_.IsSilent(); }
  int VideoSoundRate() const override { return audio_.OutputRate(); }
  int AddVideoSound(const PcmClip& track) override;
  int PlayVideoSound(int clip, double offset) override;
  void PauseVideoSound(int voice, bool paused) override { audio_.SetPaused(voice, paused); }
  void StopVideoSound(int voice) override { Stop(voice); }
  double VideoSoundOffset(int voice) const override { return audio_.Offset(voice); }
  void SeekVideoSound(int voice, double seconds) override { audio_.Seek(voice, seconds); }

 private:
  // Notes what `voice` plays at, forgetting voices that have ended.
  void Remember(int voice, float volume, bool loop);
  AlAudio& audio_;
  std::string assetsDir_;
  std::map<std::string, ClipId> clips_;  // by clip path, failures too
  struct Voice {
    float volume;
    bool loop;  // scaled by the music volume, else by the effects volume
  };
  std::map<int, Voice> voices_;  // what each voice was asked to play at, until it ends
  float master_ = 1, music_ = 1, effects_ = 1;
  int videoTracks_ = 0;          // names the video clips apart
};

}  // namespace zk::gles
