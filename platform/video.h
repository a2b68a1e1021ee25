// Video playback of a file of the game's raw media folder (assets/media), shown on the raw
// image or the mesh of the player's own object.
#pragma once

#include <string>

#include "platform/object.h"

namespace zk {

class VideoPlayer : public Behaviour {
  ZK_COMPONENT(VideoPlayer)
 public:
  // The file name inside the media folder, for example "Quirbo_01 (1).mp4".
  const std::string& File() const { return file_; }
  // Gives the player its file; a player that plays on awake starts the new file at once.
  void SetFile(std::string file);
  bool Looping() const { return looping_; }
  void SetLooping(bool on) { looping_ = on; }
  bool PlayOnAwake() const { return playOnAwake_; }
  // Starts the file from its beginning (nothing without a file, or while disabled).
  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Seconds into the file: game time since Play, wrapped when looping; it stays at the end
  // when a file that does not loop is over.
  float Time() const { return time_; }
  // The file's length in seconds; 0 while unknown (the file is missing or unreadable).
  float Length() const { return length_; }
  // Which of the playing videos this is, for the device that shows it; 0 before the first Play.
  int PlayerId() const { return id_; }
  void Describe(Describer& d) override;

 protected:
  void OnEnabledChanged() override;

 private:
  friend class engine::World;
  std::string file_;
  bool looping_ = false;
  bool playing_ = false;
  bool playOnAwake_ = false;
  float time_ = 0;    // seconds
  float length_ = 0;  // seconds
  int id_ = 0;
};

}  // namespace zk
