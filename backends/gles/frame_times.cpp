// Frame-time figures: sorted samples, nearest rank.
#include "backends/gles/frame_times.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace zk::gles {

namespace {
double Rank(const std::vector<double>& sorted, double fraction) {
  const std::size_t n = sorted.size();
  const std::size_t rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(n)));
  return sorted[std::min(n, std::max<std::size_t>(rank, 1)) - 1];
}
}  // namespace

FrameTimeSummary Summarize(std::vector<double> millis) {
  FrameTimeSummary s;
  s.frames = static_cast<long long>(millis.size());
  if (millis.empty()) return s;
  std::sort(millis.begin(), millis.end());
  s.minMs = millis.front();
  s.medianMs = Rank(millis, 0.5);
  s.p99Ms = Rank(millis, 0.99);
  return s;
}

std::string TimedemoLine(const FrameTimeSummary& s) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "timedemo: %lld frames, min %.2f ms, median %.2f ms, p99 %.2f ms", s.frames, s.minMs,
                s.medianMs, s.p99Ms);
  return buf;
}

// Samples are appended until the window is full; after that next_ walks round the vector,
// overwriting the oldest one.
void FrameRateMeter::Add(double frameMs) {
  if (static_cast<int>(recent_.size()) < window_) {
    recent_.push_back(frameMs);
  } else {
    recent_[next_] = frameMs;
    next_ = (next_ + 1) % recent_.size();
  }
}

std::string FrameRateMeter::Line() const {
  if (recent_.empty()) return {};
  const double mean = std::accumulate(recent_.begin(), recent_.end(), 0.0) / static_cast<double>(recent_.size());
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f fps  %.1f ms", mean > 0 ? 1000.0 / mean : 0.0, mean);
  return buf;
}

}  // namespace zk::gles
