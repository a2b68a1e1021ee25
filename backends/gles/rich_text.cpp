// Parsing colour tags.
#include "backends/gles/rich_text.h"

#include <cctype>
#include <cstdlib>

namespace zk::gles {

namespace {
// Splits tagged text into plain text and one colour per visible character. ParseColourTags walks
// the bytes once with a stack of colours whose bottom is the base: an opening tag pushes what
// Colour resolves, a closing tag pops, and other bytes are copied. Colour tries the names first,
// then the hex forms, and leaves its output untouched when neither fits.
bool Colour(std::string_view name, glm::vec4& out) {
  struct Named {
    const char* name;
    glm::vec4 colour;
  };
  static const Named named[] = {
      {"red", {1.0f, 0.25f, 0.25f, 1}},   {"green", {0.3f, 0.9f, 0.4f, 1}}, {"blue", {0.35f, 0.55f, 1.0f, 1}},
      {"yellow", {1.0f, 0.92f, 0.2f, 1}}, {"white", {1, 1, 1, 1}},          {"black", {0, 0, 0, 1}},
      {"orange", {1.0f, 0.6f, 0.15f, 1}},
  };
  for (const Named& n : named)
    if (name == n.name) {
      out = n.colour;
      return true;
    }
  if ((name.size() != 7 && name.size() != 9) || name[0] != '#') return false;
  for (std::size_t i = 1; i < name.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  // For "#ff8000", byte(3) reads "80", giving 128 / 255, about 0.5.
  auto byte = [&](std::size_t at) {
    return static_cast<float>(std::strtol(std::string(name.substr(at, 2)).c_str(), nullptr, 16)) / 255.0f;
  };
  out = {byte(1), byte(3), byte(5), name.size() == 9 ? byte(7) : 1.0f};
  return true;
}

bool Blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

RichText ParseColourTags(std::string_view text, const glm::vec4& base) {
  RichText out;
  std::vector<glm::vec4> stack{base};
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        glm::vec4 c;
        if (tag.substr(0, 6) == "color=" && Colour(tag.substr(6), c)) {
          stack.push_back(c);
          out.tagged = true;
          i = close + 1;
          continue;
        }
        // The base is never popped, so stack.back() stays valid; a surplus closing tag is kept as
        // text.
        if (tag == "/color" && stack.size() > 1) {
          stack.pop_back();
          i = close + 1;
          continue;
        }
      }
    }
    // A '<' that opens no understood tag is copied alone and scanning resumes at the next byte, so
    // "<<color=red>" keeps one '<' and still applies the tag.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out.plain += text[i];
    // A character begins at a byte that is not a UTF-8 continuation byte.
    if ((c & 0xC0) != 0x80 && !Blank(c)) out.colours.push_back(stack.back());
    ++i;
  }
  return out;
}

}  // namespace zk::gles
