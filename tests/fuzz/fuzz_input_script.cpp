// Fuzz target: the input-script parser (scripts are written by hand and by recordings).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/headless/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zk::engine::InputScript script;
  std::string error;
  if (script.Parse(std::string(reinterpret_cast<const char*>(data), size), 1.0 / 60.0, error)) {
    for (long long f = 0; f < 4; ++f) script.Sample(f);
  }
  return 0;
}
