// What the service's replay of a posted run found: verified, or why not. Each verdict has a
// short code for answers and logs and a sentence for the player.
#pragma once

#include <string_view>

namespace zk::service {

enum class RunVerdict {
  kVerified,         // the replay reached exactly the claimed score in the claimed scene
  kNoRun,            // the score came without a run
  kScoreDiffers,     // the replay ended with another score, or none
  kSceneDiffers,     // the replay posted its score in another scene or table
  kUnknownVersion,   // the run was made by a version of the game the service does not know
  kRunTooLong,       // the run is longer than the service replays
  kBudgetSpent,      // the replay used up its share of the service's time
  kMalformedRun,     // the run is not an input script the game reads
  kUnknownScene,     // the run names no scene of the game
  kQueueFull,        // the service had too many runs waiting to replay this one
};

// "verified", "no-run", "score-differs", ...
std::string_view VerdictCode(RunVerdict verdict);
// The sentence the player reads.
std::string_view VerdictReason(RunVerdict verdict);

}  // namespace zk::service
