// The page has no FFmpeg: its videos play in the browser's own <video> element (web_video.cpp),
// so the desktop's in-texture decoder opens nothing here and the scene's screen keeps its picture.
#include "backends/desktop/video_decoder.h"

namespace zk::desktop {

struct VideoDecoder::State {};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string& error) {
  error = path + ": played by the page's video element";
  return false;
}
double VideoDecoder::Length() const { return 0; }
bool VideoDecoder::ShowAt(double) { return false; }
int VideoDecoder::Width() const { return 0; }
int VideoDecoder::Height() const { return 0; }
const std::vector<std::uint8_t>& VideoDecoder::Pixels() const {
  static const std::vector<std::uint8_t> none;
  return none;
}

}  // namespace zk::desktop
