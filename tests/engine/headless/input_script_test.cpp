// Input scripts: timing, held buttons, one-frame taps, actions, and clear errors.
#include <gtest/gtest.h>

#include "engine/headless/input_script.h"

namespace zk::engine {
namespace {

// Tests InputScript by itself, without a world. A script is parsed once with the length of a
// frame, then sampled frame by frame, and Has looks for a name in the lists of each InputFrame.
// Faulty scripts must make Parse return false with an error that points to the cause.
bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(InputScript, PressHoldsUntilReleaseTapLastsOneFrameSecondsBecomeFrames) {
  InputScript s;
  std::string error;
  // The lines need not be in frame order: the tap at 0.05 s, which is frame 3, stands before the
  // lines for frame 1.
  ASSERT_TRUE(s.Parse("# fight\n0 press Shoot\n2 release Shoot\n0.05s tap Cancel\n1 axis Vertical 1\n"
                      "1 mouse 3 -2\n4 keytap space\n",
                      1.0 / 60.0, error))
      << error;
  InputFrame f0 = s.Sample(0);
  EXPECT_TRUE(Has(f0.buttonsDown, "Shoot"));
  EXPECT_TRUE(Has(f0.buttonsHeld, "Shoot"));
  InputFrame f1 = s.Sample(1);
  EXPECT_FALSE(Has(f1.buttonsDown, "Shoot"));
  EXPECT_TRUE(Has(f1.buttonsHeld, "Shoot"));
  // The Vertical axis and the two directions of the mouse motion.
  ASSERT_EQ(f1.axes.size(), 3u);
  InputFrame f2 = s.Sample(2);
  EXPECT_TRUE(Has(f2.buttonsUp, "Shoot"));
  // In the frame of its release a button is up and no longer held.
  EXPECT_FALSE(Has(f2.buttonsHeld, "Shoot"));
  InputFrame f3 = s.Sample(3);  // 0.05 s is frame 3
  EXPECT_TRUE(Has(f3.buttonsDown, "Cancel"));
  EXPECT_EQ(f3.axes.size(), 1u) << "mouse motion lasts one frame, the axis stays";
  InputFrame f4 = s.Sample(4);
  // The tap went down in frame 3, so it comes up in frame 4.
  EXPECT_TRUE(Has(f4.buttonsUp, "Cancel"));
  EXPECT_TRUE(Has(f4.keysDown, "space"));
  InputFrame f5 = s.Sample(5);
  EXPECT_TRUE(Has(f5.keysUp, "space"));
}

TEST(InputScript, FaultsNameTheirLine) {
  struct Case {
    const char* text;
    const char* mention;
  };
  const Case cases[] = {{"0 press", "line 1"},
                        {"x press Shoot", "bad frame number"},
                        {"\n1 jump", "line 2: unknown command \"jump\""},
                        {"1 axis Vertical fast", "axis value"},
                        {"1 click \"Resume", "quote"},
                        {"-1 press Shoot", "bad frame"},
                        {"1.5 press Shoot", "bad frame"},
                        {"9223372036854775808 press Shoot", "past the last frame"},
                        {"1e300s press Shoot", "past the last frame"}};
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, 1.0 / 60.0, error)) << c.text;
    EXPECT_NE(error.find(c.mention), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
}  // namespace zk::engine
