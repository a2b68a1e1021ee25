// Sound sources: one-shot clips, looped music, positional or flat.
#pragma once

#include "platform/assets.h"
#include "platform/object.h"

namespace zk {

class AudioSource : public Behaviour {
  ZK_COMPONENT(AudioSource)
 public:
  // Plays a clip once, over whatever this source plays (does nothing while disabled).
  void PlayOneShot(const ClipRef& clip, float volumeScale = 1.f);
  const ClipRef& Clip() const { return clip_; }
  void SetClip(const ClipRef& clip) { clip_ = clip; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // Positional (3D, from this object) or flat.
  bool Spatial() const { return spatial_; }
  void SetSpatial(bool spatial) { spatial_ = spatial; }
  float Volume() const { return volume_; }
  void SetVolume(float v) { volume_ = v; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void Play();
  void Stop();
  bool IsPlaying() const;
  // Started by Play and not stopped since (a looping source plays on until stopped).
  bool Started() const { return started_; }
  void Describe(Describer& d) override;

 protected:
  void OnEnabledChanged() override;

 private:
  friend class engine::World;
  ClipRef clip_;
  bool loop_ = false;
  bool spatial_ = false;
  bool playOnAwake_ = false;
  float volume_ = 1.f;
  int voice_ = 0;  // the device's voice of Play(), 0 when none
  bool started_ = false;  // Play() was called and no Stop since (whether or not a device sounds)
};

}  // namespace zk
