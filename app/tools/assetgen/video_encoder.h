// Writes frames drawn on a Canvas as an H.264 video in an MP4 file (FFmpeg's libraries).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas.h"

namespace zarnik::assetgen {

struct VideoFormat {
  int width = 640;    // pixels, even
  int height = 360;   // pixels, even
  int fps = 24;
  int crf = 30;       // x264 quality: higher is smaller
};

// A sound track to go with the pictures: mono 16-bit samples, written as AAC beside them.
struct AudioTrack {
  int sampleRate = 22050;              // samples per second
  std::vector<std::int16_t> samples;   // mono
  int bitrate = 32000;                 // bits per second: a voice needs little
};

class VideoEncoder {
 public:
  VideoEncoder();
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Opens `path` for writing; false and `error` when the encoder or the file cannot be opened.
  // With `audio` (empty samples count as none) the file gets its sound track too, interleaved
  // with the pictures as they are added.
  bool Open(const std::string& path, const VideoFormat& format, std::string& error,
            const AudioTrack* audio = nullptr);
  // Adds one frame; the canvas must have the format's size.
  bool AddFrame(const Canvas& canvas, std::string& error);
  // Flushes the encoder and writes the file's index.
  bool Close(std::string& error);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zarnik::assetgen
