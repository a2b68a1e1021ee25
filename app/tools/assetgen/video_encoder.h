// Writes frames drawn on a Canvas as an H.264 video in an MP4 file (FFmpeg's libraries).
#pragma once

#include <memory>
#include <string>

#include "canvas.h"

namespace zarnik::assetgen {

struct VideoFormat {
  int width = 640;    // pixels, even
  int height = 360;   // pixels, even
  int fps = 24;
  int crf = 30;       // x264 quality: higher is smaller
};

class VideoEncoder {
 public:
  VideoEncoder();
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Opens `path` for writing; false and `error` when the encoder or the file cannot be opened.
  bool Open(const std::string& path, const VideoFormat& format, std::string& error);
  // Adds one frame; the canvas must have the format's size.
  bool AddFrame(const Canvas& canvas, std::string& error);
  // Flushes the encoder and writes the file's index.
  bool Close(std::string& error);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zarnik::assetgen
