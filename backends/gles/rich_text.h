// Colour tags in interface texts: "<color=red>ERROR</color>: ..." draws ERROR in red. The tags
// are taken out before layout; each visible character keeps the colour it is drawn in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace zk::gles {

struct RichText {
  std::string plain;                // the text without its tags
  std::vector<glm::vec4> colours;   // one per visible (non-blank) character of `plain`, in order
  bool tagged = false;              // false: no tag, every character in the base colour
};

// Named colours (red, green, blue, yellow, white, black, orange) or #rrggbb / #rrggbbaa; a tag
// that is not understood stays in the text as written.
RichText ParseColourTags(std::string_view text, const glm::vec4& base);

}  // namespace zk::gles
