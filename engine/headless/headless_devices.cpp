// Headless devices: recorders and the no-network web device.
#include "engine/headless/headless_devices.h"

#include <algorithm>

namespace zk::engine {

// Every play gets a fresh voice number, but only a looping one is entered in looping_. IsPlaying
// is therefore false for a one-shot clip as soon as Play returns, and true for a loop until Stop
// erases it.
int RecordingAudio::Play(const ClipRef& clip, float volume, bool loop, bool spatial, Vec3) {
  const int voice = next_++;
  plays.push_back({clip, volume, loop, spatial, voice});
  // Dropping the oldest play bounds the record on long runs, so CountOf counts only among the last
  // kKeptPlays plays.
  if (plays.size() > kKeptPlays) plays.pop_front();
  if (loop) looping_[voice] = true;
  return voice;
}
void RecordingAudio::Stop(int voice) { looping_.erase(voice); }
bool RecordingAudio::IsPlaying(int voice) const { return looping_.count(voice) != 0; }
int RecordingAudio::CountOf(const std::string& clipPath) const {
  return static_cast<int>(std::count_if(plays.begin(), plays.end(),
                                        [&](const struct Play& p) { return p.clip.path == clipPath; }));
}

bool RecordingRender::Capture(const std::string& path) {
  // A 4×4 picture of the frame counter's colour: small, valid, and different per frame.
  unsigned char px[4 * 4 * 4];
  for (int i = 0; i < 16; ++i) {
    // The cast keeps the low byte: with frames at 7, red is 259 - 256 = 3 and green is 77.
    px[i * 4 + 0] = static_cast<unsigned char>(frames * 37);
    px[i * 4 + 1] = static_cast<unsigned char>(frames * 11);
    px[i * 4 + 2] = 128;
    px[i * 4 + 3] = 255;
  }
  captures.push_back(path);
  return WritePng(path, 4, 4, px);
}

void NullWeb::Start(std::shared_ptr<WebRequest> request, Kind, const std::string& url, const FormFields&) {
  urls.push_back(url);
  pending_.push_back(std::move(request));
}
// Requests wait in pending_ from Start until this call, so the failure is reported here and not
// inside Start.
void NullWeb::Poll() {
  for (auto& r : pending_) CompleteRequest(*r, false, 0, "", "no network in this run");
  pending_.clear();
}

}  // namespace zk::engine
