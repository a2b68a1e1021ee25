// The web build's headless run, for node: the same engine and game, no window, no network.
// Usage: node zarnik_web_headless.js ASSETS_DIR SCENE FRAMES [TIMED_FRAMES]
// With TIMED_FRAMES, that many more frames are run and timed afterwards (the same program is
// built natively as zarnik_frame_probe, so that both builds' frames can be set side by side).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/scene_dump.h"
#include "engine/core/world.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: zarnik_web_headless ASSETS_DIR SCENE FRAMES [TIMED_FRAMES]\n");
    return 2;
  }
  zk::engine::WorldConfig cfg;
  cfg.assetsDir = argv[1];
  cfg.platform = zk::RuntimePlatform::Web;
  cfg.logSink = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  zk::engine::World world(cfg, {});
  std::string error;
  if (!world.LoadScene(argv[2], &error)) {
    std::fprintf(stderr, "zarnik: %s\n", error.c_str());
    return 2;
  }
  world.StepFrames(std::atoi(argv[3]));
  std::printf("frames %lld, objects %zu\n", world.FrameCount(), world.Objects().size());
  if (argc == 5) {
    // Five rounds of the timed frames; the median round's time per frame.
    const int timed = std::max(1, std::atoi(argv[4]));
    std::vector<double> perFrame;
    for (int round = 0; round < 5; ++round) {
      const auto begin = std::chrono::steady_clock::now();
      world.StepFrames(timed);
      const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - begin;
      perFrame.push_back(took.count() / timed);
    }
    std::sort(perFrame.begin(), perFrame.end());
    std::printf("timed %d frames x 5: %.3f us per frame (median), %.3f best, %zu objects\n", timed, perFrame[2],
                perFrame[0], world.Objects().size());
  }
  return 0;
}
