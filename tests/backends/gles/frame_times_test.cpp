// Frame-time figures: nearest-rank minimum, median and 99th percentile, and the overlay line.
#include "backends/gles/frame_times.h"

#include <gtest/gtest.h>

namespace zk::gles {
namespace {

TEST(FrameTimes, NearestRankFigures) {
  struct Case {
    std::vector<double> millis;
    double min, median, p99;
  };
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);  // any order
  hundred.push_back(500);                               // one stall in 101 frames
  // With 101 values the median has rank ceil(50.5) = 51 and the 99th percentile rank ceil(99.99) =
  // 100, so the figures are 51 and 100, and the single 500 ms stall stays out of both.
  const Case cases[] = {{{7}, 7, 7, 7}, {{4, 2, 9}, 2, 4, 9}, {hundred, 1, 51, 100}};
  for (const Case& c : cases) {
    const FrameTimeSummary s = Summarize(c.millis);
    EXPECT_EQ(s.frames, static_cast<long long>(c.millis.size()));
    EXPECT_EQ(s.minMs, c.min);
    EXPECT_EQ(s.medianMs, c.median);
    EXPECT_EQ(s.p99Ms, c.p99);
  }
  EXPECT_EQ(Summarize({}).frames, 0);
  EXPECT_EQ(TimedemoLine(Summarize({4, 2, 9})), "timedemo: 3 frames, min 2.00 ms, median 4.00 ms, p99 9.00 ms");
}

TEST(FrameTimes, TheOverlayAveragesTheLastFrames) {
  FrameRateMeter meter(4);
  EXPECT_EQ(meter.Line(), "");
  // Six frames go into a meter that holds four, so both 100 ms frames have dropped out by the end:
  // 1000 / 20 gives 50 fps.
  for (double ms : {100.0, 100.0, 20.0, 20.0, 20.0, 20.0}) meter.Add(ms);
  EXPECT_EQ(meter.Line(), "50 fps  20.0 ms");
}

}  // namespace
}  // namespace zk::gles
