// The page has no FFmpeg: the browser's own <video> element decodes its videos and web_video.cpp
// draws their frames into the screens' textures, so the desktop's decoder opens nothing here.
#include "backends/gles/video_decoder.h"

namespace zk::gles {

struct VideoDecoder::State {};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string& error) {
  error = path + ": played by the page's video element";
  return false;
}
double VideoDecoder::Length() const { return 0; }
bool VideoDecoder::HasAudio() const { return false; }
bool VideoDecoder::DecodeAudio(int, PcmClip& out, std::string& error) const {
  out = PcmClip();
  error = "the page's video element plays the sound";
  return false;
}
bool VideoDecoder::ShowAt(double) { return false; }
int VideoDecoder::Width() const { return 0; }
int VideoDecoder::Height() const { return 0; }
const std::vector<std::uint8_t>& VideoDecoder::Pixels() const {
  static const std::vector<std::uint8_t> none;
  return none;
}

}  // namespace zk::gles
