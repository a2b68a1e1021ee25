// zarnik_assetgen: regenerates the pictures and sounds under assets/ (run by hand, output committed).
//
//   zarnik_assetgen --out assets [--seed N] [--font-dir DIR]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "keyroom_art.h"
#include "picture_set.h"
#include "sound_set.h"

int main(int argc, char** argv) {
  std::string out;
  unsigned seed = 20240611;
  std::string fontDir = "/usr/share/fonts/truetype/dejavu";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--font-dir" && i + 1 < argc) {
      fontDir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: zarnik_assetgen --out ASSETS_DIR [--seed N] [--font-dir DIR]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: zarnik_assetgen --out ASSETS_DIR [--seed N] [--font-dir DIR]\n");
    return 2;
  }
  const auto pictures = zarnik::assetgen::WritePictures(out + "/textures", fontDir + "/DejaVuSans-Bold.ttf",
                                                        fontDir + "/DejaVuSans.ttf", seed);
  const auto sounds = zarnik::assetgen::WriteSounds(out + "/sounds", seed);
  zarnik::assetgen::WriteKeyroomArt(out, fontDir + "/DejaVuSans-Bold.ttf", fontDir + "/DejaVuSans.ttf", seed);
  std::printf("assetgen: wrote %zu pictures and %zu sounds under %s\n", pictures.size(), sounds.size(), out.c_str());
  return 0;
}
