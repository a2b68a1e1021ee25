// Fuzz target: the run posted with a score, through the service and its replay. The bytes are the
// run's input script; its scene is the one the script names on a "# scene:" first line (any bytes
// at all), else the score arena. Whatever the run holds, the score is kept with a verdict and a
// reason, and the replay ends within its limits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "service/core/service.h"
#include "service/core/sqlite_storage.h"
#include "service/verify/game_verifier.h"
#include "tests/fuzz/max_length.h"

namespace {

// The scene a script names on its first line, else the arena.
std::string SceneOf(const std::string& input) {
  const std::string first = input.substr(0, input.find('\n'));
  const std::string tag = "# scene: ";
  return first.rfind(tag, 0) == 0 ? first.substr(tag.size()) : "ScoreMode";
}

}  // namespace

// A long run's script is about a megabyte; the fuzzer's inputs stay within half of one, for speed
// (the arena bot's five-minute round among the seeds is 450 KB).
extern "C" std::size_t ZarnikFuzzMaxLength() { return 512 * 1024; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One verifier for the whole run of the fuzzer, with small limits: a minute of play at most.
  static const std::shared_ptr<zk::service::RunVerifier> verifier = std::make_shared<zk::service::GameRunVerifier>(
      zk::service::VerifierOptions{.assetsDir = ZARNIK_ASSETS_DIR, .workers = 1, .cpuSecondsPerRun = 1, .maxRunMinutes = 1});
  zk::service::SqliteStorage storage(":memory:");
  zk::service::ServiceOptions options;
  options.bcryptCost = 4;
  options.verifier = verifier;
  zk::service::Service service(storage, options);
  zk::service::SignedIn in;
  if (!service.SignIn("fuzzer", "token-1", in)) __builtin_trap();

  const std::string input(reinterpret_cast<const char*>(data), size);
  zk::service::ScoreEntry score{0, 100, "100", "Cheating? No."};
  score.run = zk::service::RunRecord{input, size, SceneOf(input), "0.1.0"};
  zk::service::ScoreRecord best;
  zk::service::PostedScore posted;
  if (!service.AddScore(in.account, score, best, &posted)) __builtin_trap();  // kept, whatever the run
  if (posted.reason.empty() || best.id != posted.id) __builtin_trap();
  try {
    (void)nlohmann::json(posted.reason).dump();  // the answer carries the reason as JSON text
  } catch (const nlohmann::json::exception&) {
    __builtin_trap();
  }
  if ((posted.verdict == zk::service::RunVerdict::kVerified) != best.verified) __builtin_trap();
  zk::service::Leaderboard board;
  if (!service.Board(0, 10, in.account, board, true) || board.top.size() != 1) __builtin_trap();
  return 0;
}
