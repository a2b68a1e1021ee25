// Fuzz target: a scene or template file, built with the game's real Scripts and stepped.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_loader.h"
#include "engine/core/world.h"
#include "tests/fuzz/max_length.h"

// The largest scene the game ships, the boss fight, is about 90 KB.
extern "C" std::size_t ZarnikFuzzMaxLength() { return 128 * 1024; }

// Parses the input as JSON, builds its objects in a fresh world and runs three frames, so the
// scripts' per-frame code is exercised too. A refused build ends normally.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The false argument makes malformed JSON come back as a discarded value instead of throwing.
  const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  zk::engine::WorldConfig cfg;
  cfg.assetsDir = ZARNIK_ASSETS_DIR;
  zk::engine::World world(cfg, {});
  std::vector<zk::SceneObject*> roots;
  std::string error;
  const bool built = world.Loader().BuildFromJson(doc, "fuzz.json", nullptr, roots, error);
  if (built) world.StepFrames(3, 1.0 / 60.0);
  if (std::getenv("ZARNIK_FUZZ_VERBOSE")) std::fprintf(stderr, "%s\n", built ? "built and stepped" : error.c_str());
  return 0;
}
