// Each picture is one repeat: its edges meet the next copy without a seam.
#include "surface_set.h"

#include <filesystem>

#include "canvas.h"

namespace zarnik::assetgen {

std::vector<std::string> WriteSurfaces(const std::string& texturesDir, unsigned seed) {
  std::filesystem::create_directories(texturesDir + "/world");
  std::vector<std::string> written;
  auto save = [&](const Canvas& c, const std::string& name) {
    if (c.SavePng(texturesDir + "/" + name)) written.push_back(name);
  };
  {  // a suspended ceiling: one square tile with its grid line and a speckled face
    Canvas c(128, 128, Hex(0xF2F2EE));
    c.Grain(0.05f, seed + 11);
    c.Rect(0, 0, 128, 4, Hex(0xB8BCC0));
    c.Rect(0, 0, 4, 128, Hex(0xB8BCC0));
    c.Rect(4, 4, 124, 2, Hex(0xFFFFFF, 0.6f));
    save(c, "world/ceiling_tiles.png");
  }
  {  // a lift's ceiling: a grille of slots over a light panel
    Canvas c(128, 128, Hex(0xE8ECE8));
    for (int i = 0; i < 4; ++i) c.RoundRect(8.0f + 30.0f * static_cast<float>(i), 10, 22, 108, 6, Hex(0x5A6260));
    c.Rect(0, 0, 128, 3, Hex(0xA0A8A4));
    c.Rect(0, 0, 3, 128, Hex(0xA0A8A4));
    save(c, "world/grille.png");
  }
  {  // crate planks with their seams and a nail at each end
    Canvas c(128, 128, Hex(0xD8D2C8));
    c.Grain(0.08f, seed + 23);
    for (int i = 0; i < 4; ++i) {
      const float y = 32.0f * static_cast<float>(i);
      c.Rect(0, y, 128, 3, Hex(0x8A8478));
      c.Circle(10, y + 16, 2.5f, Hex(0x6A665E));
      c.Circle(118, y + 16, 2.5f, Hex(0x6A665E));
    }
    c.Rect(0, 0, 4, 128, Hex(0x8A8478));
    save(c, "world/planks.png");
  }
  return written;
}

}  // namespace zarnik::assetgen
