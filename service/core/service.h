// The game service's logic, shared by the server and the embedded form: accounts with game
// tokens, sessions, the trophy catalogue, score table 0 with its leaderboard, and the data
// store. Every input is checked here; a refused request changes nothing and says why.
// Thread-safe when its storage is.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "service/core/run_verdict.h"
#include "service/core/run_verifier.h"
#include "service/core/storage.h"

namespace zk::service {

// What went wrong with a request, in the service's own terms; the server maps each to its
// HTTP status in one table, and the embedded form only tells success from failure.
enum class ErrorKind {
  kNone,
  kInvalidInput,     // the request itself is wrong: a field, a name, a limit
  kNotSignedIn,      // no valid session, or the wrong token for a name
  kNotFound,         // no such trophy, table or stored key
  kTooManyRequests,  // over a budget; the caller may try again later
  kStorageFailed,    // the database failed; the message says which operation
};

// Success, or the kind of failure with a message for the player.
struct Status {
  ErrorKind kind = ErrorKind::kNone;
  std::string message;
  explicit operator bool() const { return kind == ErrorKind::kNone; }
  static Status Error(ErrorKind kind, std::string message) { return {kind, std::move(message)}; }
};

struct ServiceOptions {
  int bcryptCost = 10;                        // 4 in tests, where speed matters more
  long long sessionSeconds = 30LL * 24 * 3600;
  // Told the storage's own words when it fails (for the operator's log); the caller is told
  // only what could not be done.
  std::function<void(const std::string&)> log;
  // Replays the runs that come with scores; without one no score is verified.
  std::shared_ptr<RunVerifier> verifier;
};

// What became of a posted score: its id, and whether its run was replayed to it.
struct PostedScore {
  long long id = 0;
  RunVerdict verdict = RunVerdict::kNoRun;
  std::string reason;  // the verdict's sentence, with what exactly was found
};

struct SignedIn {
  long long account = 0;
  std::string user;      // the account's name as it was registered
  std::string session;   // the new session token (handed to the caller once, never kept)
  bool created = false;  // the sign-in registered the name
};

struct TrophyState {
  int id = 0;
  std::string key, title, description;
  bool unlocked = false;
  long long at = 0;
  // Earned on the device showing the list but not yet received by the service (earned while
  // signed out or offline, until a sync or the next earning sends it). Set by the trophy window.
  bool earnedHere = false;
};

struct Leaderboard {
  std::vector<ScoreRecord> top;
  bool hasOwn = false;  // the caller's own best and rank, when signed in and on the table
  ScoreRecord own;
};

class Service {
 public:
  // The only score table.
  static constexpr int kMainTable = 0;
  static constexpr std::size_t kMaxName = 32, kMinToken = 4, kMaxToken = 72;
  static constexpr std::size_t kMaxDisplay = 64, kMaxExtra = 128, kMaxKey = 64, kMaxValue = 1024;
  static constexpr int kMaxLimit = 100;
  // A run: its input script (a ten-minute round is about a megabyte), the scene, the version.
  static constexpr std::size_t kMaxRunInput = 2 * 1024 * 1024, kMaxRunScene = 64, kMaxRunVersion = 32;

  explicit Service(Storage& storage, ServiceOptions options = {});

  // Signs in with a user name and its game token; a name not yet taken is registered with
  // that token, when `mayRegister` (asked only then) allows it. A wrong token for a taken name
  // is refused.
  Status SignIn(const std::string& user, const std::string& token, SignedIn& out,
                const std::function<bool()>& mayRegister = {});
  // The account of a session token, or kNotSignedIn.
  Status Authenticate(const std::string& session, long long& account, std::string& user);
  Status SignOut(const std::string& session);

  // Idempotent: unlocking a held trophy again succeeds and changes nothing (`isNew` false).
  Status UnlockTrophy(long long account, int trophyId, bool& isNew);
  // All 19, in catalogue order, with the account's unlocks (none for account 0).
  Status Trophies(long long account, std::vector<TrophyState>& out);

  // Keeps the score, whatever its verdict: verified when its run replays to exactly this score
  // (the run is kept with it). `best` is the account's best on that table afterwards (of all its
  // scores, verified or not), with its rank; `posted`, when given, what became of this one.
  Status AddScore(long long account, const ScoreEntry& score, ScoreRecord& best, PostedScore* posted = nullptr);
  // The top `limit` of a table, and the caller's own entry when `account` is not 0: of the
  // verified scores, or of all of them when `all`.
  Status Board(int table, int limit, long long account, Leaderboard& out, bool all = false);
  // A score's run: anyone's for a verified score, an unverified one for its owner only (the
  // caller's account, 0 when signed out); kNotFound otherwise, as when there is none.
  Status FindRun(long long scoreId, long long callerAccount, RunRecord& run, ScoreRecord& score);

  // `global`: the store shared by every player; otherwise the account's own.
  Status SetData(long long account, const std::string& key, const std::string& value, bool global);
  Status GetData(long long account, const std::string& key, bool global, std::string& value);

  // Checks of outside text, also used by the server before anything runs.
  static Status CheckUserName(const std::string& user);
  static Status CheckText(const std::string& what, const std::string& text, std::size_t maxBytes, bool allowEmpty);
  // A run's texts as they may be kept: kRunTooLong or kMalformedRun with the detail, else
  // kVerified (nothing wrong found yet).
  static RunCheck CheckRun(const RunRecord& run);

  Storage& GetStorage() { return storage_; }

 private:
  Status Guard(const char* what, const std::function<Status()>& body);
  Storage& storage_;
  ServiceOptions options_;
};

// Seconds since the epoch.
long long NowSeconds();

}  // namespace zk::service
