// What the service asks of a score's run before the score joins the board of verified scores:
// replay it and say whether it reached exactly that score. The game's own replay (service/verify)
// is the one the server and the embedded service use.
#pragma once

#include <string>

#include "service/core/run_verdict.h"
#include "service/core/storage.h"

namespace zk::service {

struct RunCheck {
  RunVerdict verdict = RunVerdict::kNoRun;
  std::string detail;  // what exactly, for the answer's reason ("the replay ended with 4615")
};

class RunVerifier {
 public:
  virtual ~RunVerifier() = default;
  // Replays the score's run (it has one) and compares the score it ends with to the claimed one.
  // Thread-safe; answers within the verifier's own limits, whatever the run holds.
  virtual RunCheck Verify(const ScoreEntry& claimed) = 0;
};

// The reason an answer gives: the verdict's sentence, with the detail when there is one.
std::string ReasonOf(const RunCheck& check);

}  // namespace zk::service
