// Video playback of a file of the game's raw media folder (assets/media).
#pragma once

#include <string>

#include "platform/object.h"

namespace zk {

class VideoPlayer : public Behaviour {
  ZK_COMPONENT(VideoPlayer)
 public:
  // The file name inside the media folder, for example "Quirbo_01 (1).mp4".
  const std::string& File() const { return file_; }
  void SetFile(std::string file);
  bool Looping() const { return looping_; }
  void SetLooping(bool on) { looping_ = on; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  void Describe(Describer& d) override;

 private:
  friend class engine::World;
  std::string file_;
  bool looping_ = false;
  bool playing_ = false;
  bool playOnAwake_ = false;
};

}  // namespace zk
