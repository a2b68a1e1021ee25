// zarnik_assetgen: regenerates the pictures and sounds under assets/ (run by hand, output committed).
//
//   zarnik_assetgen --out assets [--seed N] [--font-dir DIR] [--videos-only] [--combat-only] [--preview DIR]
// --videos-only writes only assets/media and the menu music; --combat-only only the hands' and the
// gun's models, the fight's marks and the repeating surfaces; --preview writes a still of each video beside it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "boss_art.h"
#include "combat_marks.h"
#include "keyroom_art.h"
#include "media_clips.h"
#include "menu_music.h"
#include "model_set.h"
#include "picture_set.h"
#include "show_art.h"
#include "sound_set.h"
#include "story_art.h"
#include "surface_set.h"

// Turns the command line into one output folder, one seed and one font folder, then runs the asset
// writers in a fixed order, handing each the paths it needs. The models, the fight's marks and the
// surfaces come first in every mode, and the two short modes leave through early returns further
// down. Those modes turn their file counts into the exit status, while a full run prints its
// counts and ends with 0. Bad arguments end with 2 before anything is written.
int main(int argc, char** argv) {
  std::string out;
  unsigned seed = 20240611;
  std::string fontDir = "/usr/share/fonts/truetype/dejavu";
  bool videosOnly = false;
  bool combatOnly = false;
  std::string previewDir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The bound check makes an option given last without its value fall through to the usage
    // branch; the ++i below consumes the value, so it isn't read as an option itself.
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--seed" && i + 1 < argc) {
      // Text that doesn't start with a number gives seed 0, and "12abc" gives 12.
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--font-dir" && i + 1 < argc) {
      fontDir = argv[++i];
    } else if (arg == "--preview" && i + 1 < argc) {
      previewDir = argv[++i];
    } else if (arg == "--combat-only") {
      combatOnly = true;
    } else if (arg == "--videos-only") {
      videosOnly = true;
    } else {
      std::fprintf(stderr, "usage: zarnik_assetgen --out ASSETS_DIR [--seed N] [--font-dir DIR] [--videos-only] [--combat-only] [--preview DIR]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: zarnik_assetgen --out ASSETS_DIR [--seed N] [--font-dir DIR]\n");
    return 2;
  }
  const auto models = zarnik::assetgen::WriteModels(out);
  const auto marks = zarnik::assetgen::WriteCombatMarks(out + "/textures", fontDir + "/DejaVuSans-Bold.ttf");
  const auto surfaces = zarnik::assetgen::WriteSurfaces(out + "/textures", seed);
  std::printf("assetgen: wrote %zu models, %zu pictures of the fight and %zu of surfaces\n", models.size(),
              marks.size(), surfaces.size());
  // The counts must match what the three writers return, so adding or dropping a file there means
  // changing the number here. With both mode flags given, this return wins and no video is made.
  if (combatOnly) return models.size() == 3 && marks.size() == 11 && surfaces.size() == 5 ? 0 : 1;
  const auto videos = zarnik::assetgen::WriteVideos(out + "/media", fontDir + "/DejaVuSans-Bold.ttf", seed, previewDir);
  if (videosOnly) {
    zarnik::assetgen::WriteMenuMusic(out + "/sounds", seed);
    std::printf("assetgen: wrote %zu videos under %s/media\n", videos.size(), out.c_str());
    // Six is the menu loop plus the five outbursts. WriteVideos leaves a clip that failed out of
    // its list, so without espeak-ng only the menu loop counts and the status is 1.
    return videos.size() == 6 ? 0 : 1;
  }
  const auto pictures = zarnik::assetgen::WritePictures(out + "/textures", fontDir + "/DejaVuSans-Bold.ttf",
                                                        fontDir + "/DejaVuSans.ttf", seed);
  const auto sounds = zarnik::assetgen::WriteSounds(out + "/sounds", seed);
  zarnik::assetgen::WriteMenuMusic(out + "/sounds", seed);
  zarnik::assetgen::WriteKeyroomArt(out, fontDir + "/DejaVuSans-Bold.ttf", fontDir + "/DejaVuSans.ttf", seed);
  zarnik::assetgen::WriteStoryArt(out, fontDir + "/DejaVuSans-Bold.ttf", fontDir + "/DejaVuSans.ttf", seed);
  const auto show = zarnik::assetgen::WriteShowArt(out, fontDir + "/DejaVuSans-Bold.ttf", seed);
  std::printf("assetgen: wrote %zu files of the streamer show\n", show.size());
  const auto boss = zarnik::assetgen::WriteBossPictures(out + "/textures", fontDir + "/DejaVuSans-Bold.ttf", seed);
  std::printf("assetgen: wrote %zu pictures of the boss fight\n", boss.size());
  std::printf("assetgen: wrote %zu pictures, %zu sounds and %zu videos under %s\n", pictures.size(), sounds.size(),
              videos.size(), out.c_str());
  return 0;
}
