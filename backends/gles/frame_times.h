// Frame-time figures of a run: minimum, median and 99th percentile, and the F3 overlay's line.
#pragma once

#include <string>
#include <vector>

namespace zk::gles {

struct FrameTimeSummary {
  long long frames = 0;
  double minMs = 0, medianMs = 0, p99Ms = 0;  // milliseconds
};

// The nearest-rank figures of `millis` (any order; empty gives zeros).
FrameTimeSummary Summarize(std::vector<double> millis);
// "timedemo: 600 frames, min 4.10 ms, median 5.32 ms, p99 9.80 ms"
std::string TimedemoLine(const FrameTimeSummary& s);

// A running average for the overlay, over the last `window` frames.
class FrameRateMeter {
 public:
  explicit FrameRateMeter(int window = 30) : window_(window) {}
  void Add(double frameMs);
  // "60 fps  16.7 ms"; empty before the first frame.
  std::string Line() const;

 private:
  int window_;
  std::vector<double> recent_;
  std::size_t next_ = 0;
};

}  // namespace zk::gles
