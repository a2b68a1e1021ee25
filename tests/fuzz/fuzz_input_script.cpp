// Fuzz target: the input-script parser (scripts are written by hand and by recordings).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/headless/input_script.h"
#include "tests/fuzz/max_length.h"

// The longest script the game ships, the bot's recorded round, is about 450 KB.
extern "C" std::size_t ZarnikFuzzMaxLength() { return 512 * 1024; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zk::engine::InputScript script;
  std::string error;
  if (script.Parse(std::string(reinterpret_cast<const char*>(data), size), 1.0 / 60.0, error)) {
    for (long long f = 0; f < 4; ++f) script.Sample(f);
  }
  return 0;
}
