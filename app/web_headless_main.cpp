// The web build's headless run, for node: the same engine and game, no window, no network.
// Usage: node zarnik_web_headless.js ASSETS_DIR SCENE FRAMES
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/scene_dump.h"
#include "engine/core/world.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zarnik_web_headless ASSETS_DIR SCENE FRAMES\n");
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
  return 0;
}
