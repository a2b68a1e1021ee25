// The libFuzzer build's start: the target's maximum input length, unless -max_len was given.
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/max_length.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
  static std::string flag = "-max_len=" + std::to_string(ZarnikFuzzMaxLength());
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, flag.data());  // before the corpus folders
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
  return 0;
}
