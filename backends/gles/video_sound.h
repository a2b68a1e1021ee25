// Where a video's sound track is heard: the game's sound device, or a test's recording one.
// The video device hands it the whole decoded track and then keeps the voice on the picture's
// clock (started, held, moved, stopped).
#pragma once

#include "backends/gles/pcm_clip.h"

namespace zk::gles {

class VideoSound {
 public:
  virtual ~VideoSound() = default;
  // False when nothing can be heard (no audio device): the tracks are then not even decoded.
  virtual bool CanPlayVideoSound() const = 0;
  // Samples per second the device plays; tracks are decoded at this rate.
  virtual int VideoSoundRate() const = 0;
  // Keeps a decoded track; its clip, or 0 when the device refuses it.
  virtual int AddVideoSound(const PcmClip& track) = 0;
  // Starts `clip` `offset` seconds in, heard flat at the game's sound volume; 0 when silent.
  virtual int PlayVideoSound(int clip, double offset) = 0;
  virtual void PauseVideoSound(int voice, bool paused) = 0;
  virtual void StopVideoSound(int voice) = 0;
  // Seconds into its clip of a playing or held voice; negative once it has ended or stopped.
  virtual double VideoSoundOffset(int voice) const = 0;
  virtual void SeekVideoSound(int voice, double seconds) = 0;
};

}  // namespace zk::gles
