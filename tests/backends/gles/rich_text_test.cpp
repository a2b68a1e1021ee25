// Colour tags in interface texts.
#include "backends/gles/rich_text.h"

#include <gtest/gtest.h>

namespace zk::gles {
namespace {

// Parses colour tags and checks that the plain text loses them and that each character other than
// a space gets a colour, while text without a valid tag pair comes back unchanged and untagged.
TEST(RichText, ColourTagsAreTakenOutAndColourTheirCharacters) {
  const glm::vec4 white{1, 1, 1, 1};
  const RichText r = ParseColourTags("<color=red>ERROR</color>: Too short!", white);
  ASSERT_TRUE(r.tagged);
  EXPECT_EQ(r.plain, "ERROR: Too short!");
  ASSERT_EQ(r.colours.size(), 15u) << "one colour per visible character";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.colours[i], glm::vec4(1.0f, 0.25f, 0.25f, 1)) << i;
  for (std::size_t i = 5; i < r.colours.size(); ++i) EXPECT_EQ(r.colours[i], white) << i;

  const RichText hex = ParseColourTags("a<color=#00ff0080>\xC3\xA4 b</color>c", white);
  EXPECT_EQ(hex.plain, "a\xC3\xA4 bc");
  // The two bytes of the UTF-8 letter count as one character and the space as none, leaving a, the
  // letter, b and c.
  ASSERT_EQ(hex.colours.size(), 4u);
  EXPECT_EQ(hex.colours[1], glm::vec4(0, 1, 0, 128.0f / 255.0f));
  EXPECT_EQ(hex.colours[3], white);

  for (const char* untouched : {"plain text", "a < b > c", "<color=nonsense>x</color>", "</color> alone"}) {
    const RichText u = ParseColourTags(untouched, white);
    EXPECT_FALSE(u.tagged) << untouched;
    EXPECT_EQ(u.plain, untouched);
  }
}

}  // namespace
}  // namespace zk::gles
