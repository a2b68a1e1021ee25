// One video file decoded with FFmpeg's libraries into RGBA pictures, frame by frame as a clock
// asks for them (forward in order; a clock that went back, as a loop does, starts over), and
// its sound track, when it has one, decoded whole on request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/gles/pcm_clip.h"

namespace zk::gles {

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens the file's first video stream; false with `error` when it cannot be read.
  bool Open(const std::string& path, std::string& error);
  // Seconds; 0 when the file does not say.
  double Length() const;
  // True when the open file has a sound track.
  bool HasAudio() const;
  // Decodes the whole sound track into 16-bit samples at `sampleRate` (mono stays mono, more
  // channels become stereo). False with `error` when there is none or it cannot be decoded;
  // the pictures are not disturbed either way.
  bool DecodeAudio(int sampleRate, PcmClip& out, std::string& error) const;
  // Makes Pixels() the picture shown `seconds` into the file; true when it changed.
  bool ShowAt(double seconds);
  int Width() const;
  int Height() const;
  // Rows top to bottom, 4 bytes a pixel; empty until the first picture.
  const std::vector<std::uint8_t>& Pixels() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zk::gles
