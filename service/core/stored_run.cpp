// A run's settings inside its stored input, and back.
#include "service/core/stored_run.h"

#include <cstdlib>

namespace zk::service {

namespace {
constexpr const char kHead[] = "# settings ";
constexpr std::size_t kHeadLength = sizeof kHead - 1;
}  // namespace

std::string StoredRunInput(const RunRecord& run) {
  // An input that begins like the line itself is marked as well, so it reads back as it came.
  if (run.settings.empty() && run.input.compare(0, kHeadLength, kHead) != 0) return run.input;
  return kHead + std::to_string(run.settings.size()) + ": " + run.settings + "\n" + run.input;
}

RunRecord StoredRun(const std::string& storedInput, std::uint64_t seed, std::string scene, std::string version) {
  RunRecord run{storedInput, seed, std::move(scene), std::move(version), {}};
  if (storedInput.compare(0, kHeadLength, kHead) != 0) return run;
  const char* digits = storedInput.c_str() + kHeadLength;
  char* end = nullptr;
  const unsigned long long length = std::strtoull(digits, &end, 10);
  if (end == digits || end[0] != ':' || end[1] != ' ') return run;  // not a line a store wrote
  const std::size_t text = static_cast<std::size_t>(end - storedInput.c_str()) + 2;
  if (length >= storedInput.size() - text || storedInput[text + length] != '\n') return run;
  run.settings = storedInput.substr(text, length);
  run.input = storedInput.substr(text + length + 1);
  return run;
}

}  // namespace zk::service
