// Where the service keeps its records. The service's logic speaks only to this interface, so a
// deployment that outgrows one machine can put another database under it. Every operation is
// one transaction; an operation that returns has made its change durable. Failures throw
// StorageError (the service turns them into an error answer).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/score_entry.h"

namespace zk::service {

struct StorageError : std::runtime_error {
  explicit StorageError(const std::string& what, bool damagedStore = false)
      : std::runtime_error(what), damaged(damagedStore) {}
  bool damaged;  // the store itself is unreadable (not a database, or corrupt), not just busy
};

struct AccountRecord {
  long long id = 0;
  std::string name;
  std::string tokenHash;  // bcrypt of the game token; the token itself is never kept
};

// One score as the game posts it, the same from the game's call down to the storage, and the
// run that made it (platform/score_entry.h).
using zk::RunRecord;
using zk::ScoreEntry;

// A score as a board shows it: its entry's fields with the player's name, rank and time.
struct ScoreRecord {
  long long rank = 0;     // 1 for the best; ties go to the earlier score
  std::string user;
  int value = 0;
  std::string display;
  std::string extra;
  long long at = 0;       // seconds since the epoch
  long long id = 0;       // the score's own id (its run is fetched by it)
  bool verified = false;  // the service replayed its run and reached exactly this score
  bool hasRun = false;    // a run is kept with it
};

class Storage {
 public:
  virtual ~Storage() = default;

  virtual std::optional<AccountRecord> FindAccount(const std::string& name) = 0;
  virtual std::optional<AccountRecord> FindAccountById(long long id) = 0;
  // The new account's id, or 0 when the name is taken.
  virtual long long CreateAccount(const std::string& name, const std::string& tokenHash) = 0;

  // Sessions are kept by a digest of their token, never the token.
  virtual void AddSession(const std::string& tokenDigest, long long account, long long expiresAt) = 0;
  virtual std::optional<long long> SessionAccount(const std::string& tokenDigest, long long now) = 0;
  // The account a session still valid at `now` belongs to, in one look-up (every signed-in
  // request asks it).
  virtual std::optional<AccountRecord> SessionHolder(const std::string& tokenDigest, long long now) = 0;
  virtual void RemoveSession(const std::string& tokenDigest) = 0;

  // True when the trophy is new for the account; an unlock again changes nothing.
  virtual bool UnlockTrophy(long long account, int trophyId, long long at) = 0;
  // (trophy id, time of unlock) of every trophy the account holds.
  virtual std::vector<std::pair<int, long long>> Trophies(long long account) = 0;

  // Records one score, with its run when it has one, and returns the score's id. The account's
  // best on the table is what the whole board ranks; its best verified score what the board of
  // verified scores ranks.
  virtual long long AddScore(long long account, const ScoreEntry& score, long long at, bool verified) = 0;
  // `verifiedOnly`: the board of verified scores, else the whole board.
  virtual std::vector<ScoreRecord> Top(int table, int limit, bool verifiedOnly) = 0;
  virtual std::optional<ScoreRecord> BestOf(int table, long long account, bool verifiedOnly) = 0;
  // The score with that id and the run kept with it; nothing when there is no such score or it
  // has no run. `account` is the score's owner.
  virtual std::optional<RunRecord> FindRun(long long scoreId, ScoreRecord& score, long long& account) = 0;
  // How many scores the account has posted to the table (all of them, not only the best).
  virtual long long ScoreCount(int table, long long account) = 0;

  // The data store: `account` 0 is the global store shared by every player.
  virtual void SetData(long long account, const std::string& key, const std::string& value) = 0;
  virtual std::optional<std::string> GetData(long long account, const std::string& key) = 0;

  // The account signed in on this device (the embedded form); 0 for none.
  virtual void SetDeviceAccount(long long account) = 0;
  virtual long long DeviceAccount() = 0;

  // Spends one from the budget under `key` (a bucket of `burst`, refilled at `perSecond` on
  // the database's clock), shared by every server on this database; false when it is spent.
  virtual bool SpendBudget(const std::string& key, double perSecond, double burst) = 0;

  // The schema version the store is at (every migration of this build applied), and whether
  // it answers now.
  virtual int SchemaVersion() = 0;
  virtual bool Reachable() = 0;
};

// The schema version this build brings its stores to.
constexpr int kSchemaVersion = 3;

}  // namespace zk::service
