// Fuzz target: the settings document as read at start-up (any bytes a damaged file may hold).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/settings.h"
#include "tests/fuzz/max_length.h"

// A settings file of every key the game stores, many times over.
extern "C" std::size_t ZarnikFuzzMaxLength() { return 64 * 1024; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto backend = std::make_shared<zk::engine::MemorySettingsBackend>();
  backend->document = std::string(reinterpret_cast<const char*>(data), size);
  zk::engine::Settings s(backend, [](const std::string&) {});
  s.GetInt("Progress");
  s.GetString("GJusername");
  s.SetInt("HighScore", 1);
  s.Flush();
  // What was written must read back.
  zk::engine::Settings again(backend, [](const std::string&) {});
  if (again.GetInt("HighScore") != 1 && backend->document) __builtin_trap();
  return 0;
}
