// Runs a fuzz target over saved inputs (the seed corpus and every crash once found), so the
// ordinary build checks them on every test run without a fuzzing engine.
//
//   fuzz_replay_<target> FILE_OR_FOLDER...
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/max_length.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path p = argv[i];
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(p))
        if (e.is_regular_file() && e.path().filename() != ".gitkeep") files.push_back(e.path());
    } else if (std::filesystem::is_regular_file(p)) {
      files.push_back(p);
    } else {
      std::fprintf(stderr, "fuzz replay: %s is neither a file nor a folder\n", argv[i]);
      return 2;
    }
  }
  // Every saved input must reach the fuzzer whole: one past the target's maximum length would be
  // cut when the fuzzer loads it, and the case it keeps would no longer be tried.
  int tooLong = 0;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > ZarnikFuzzMaxLength()) {
      std::fprintf(stderr, "fuzz replay: %s has %zu bytes, more than the target's maximum of %zu\n", f.c_str(),
                   bytes.size(), ZarnikFuzzMaxLength());
      ++tooLong;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  if (tooLong) return 1;
  std::printf("fuzz replay: %zu inputs ran clean (at most %zu bytes each)\n", files.size(), ZarnikFuzzMaxLength());
  return files.empty() ? 1 : 0;
}
