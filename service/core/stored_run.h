// How both stores keep a run: its settings ride in the stored input, on a first line
// "# settings N: TEXT" (N the text's length, so any text reads back whole), which the input's
// reader takes for a comment. Runs kept before they carried settings read back without them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/score_entry.h"

namespace zk::service {

// The input as a store keeps it, settings and all.
std::string StoredRunInput(const RunRecord& run);
// The run a store kept, from its columns.
RunRecord StoredRun(const std::string& storedInput, std::uint64_t seed, std::string scene, std::string version);

}  // namespace zk::service
