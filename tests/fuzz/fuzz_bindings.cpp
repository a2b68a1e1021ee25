// Fuzz target: the player's bindings file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backends/gles/input_bindings.h"
#include "tests/fuzz/max_length.h"

// A bindings file naming every control of every action.
extern "C" std::size_t ZarnikFuzzMaxLength() { return 16 * 1024; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zk::gles::InputBindings b = zk::gles::DefaultBindings();
  std::vector<std::string> problems;
  zk::gles::ApplyBindings(std::string(reinterpret_cast<const char*>(data), size), "bindings.json", b, problems);
  return 0;
}
