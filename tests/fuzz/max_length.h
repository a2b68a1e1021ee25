// The longest input a fuzz target is given: enough to reach every limit of what it reads (a body
// cap and as much again past it, the longest file of its kind the game ships), so that the
// fuzzer can grow inputs up to those limits and the saved inputs are never cut when it loads
// them. Each target defines it; the libFuzzer build passes it as -max_len unless one is given,
// and the replay refuses a saved input longer than it.
#pragma once

#include <cstddef>

extern "C" std::size_t ZarnikFuzzMaxLength();
