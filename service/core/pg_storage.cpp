// PostgreSQL storage: schema and its migrations, prepared statements, a connection pool.
#include "service/core/pg_storage.h"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "service/core/stored_run.h"

namespace zk::service {

namespace {
// Keeps accounts, sessions, trophies, scores and their runs, stored data and rate budgets in
// PostgreSQL through a fixed set of prepared statements. These numbers tie it together: one picks
// the text in kSql, gives the statement its name in Prepare, and is what the storage methods hand
// to Run. The constructor connects, migrates and only then prepares, since preparing needs the
// tables to exist. After that a request borrows a connection from the pool, sends its parameters
// as text, gives the connection back and reads the answer from Rows. A refused request becomes a
// StorageError.
enum Stmt {
  kFindAccount,
  kFindAccountById,
  kCreateAccount,
  kAddSession,
  kSessionAccount,
  kSessionHolder,
  kRemoveSession,
  kUnlockTrophy,
  kTrophies,
  kAddScore,
  kTop,
  kTopVerified,
  kBestOf,
  kBestOfVerified,
  kFindRun,
  kScoreCount,
  kSetData,
  kGetData,
  kSetDevice,
  kGetDevice,
  kSpendBudget,
  kPurgeBudgets,
  kSchemaVersionOf,
  kPing,
  // Not a statement: it sizes kSql and ends Prepare's loop, so it has to stay last.
  kCount
};

// The database's clock, with fractions of a second, so servers sharing one database refill the
// budgets by the same time. clock_timestamp() is the moment of the call, where now() would be the
// start of the transaction.
constexpr const char* kNow = "EXTRACT(EPOCH FROM clock_timestamp())";

// The board's statements, on `best` (every score) or `best_verified` (verified scores only).
std::string UpsertBest(const std::string& board, const std::string& when) {
  // Reads the new score from the `s` part of kAddScore, so it works only inside that statement.
  // The comparison is strict: against a best of 500, another 500 changes nothing and the earlier
  // score keeps its place, while 501 replaces the whole row.
  return "INSERT INTO " + board + " (table_id, account_id, value, display, extra, at, score_id) "
         "SELECT $1, $2, $3, $4, $5, $6, id FROM s " + when + " ON CONFLICT (table_id, account_id) DO UPDATE SET "
         "value = excluded.value, display = excluded.display, extra = excluded.extra, at = excluded.at, "
         "score_id = excluded.score_id WHERE excluded.value > " + board + ".value RETURNING score_id";
}
// Columns: name, value, display, extra, at, score id, verified, has a run, and the rank when
// `ranked` (the rank of a top entry is its place in the list, so the top leaves it unasked).
std::string BoardRows(const std::string& board, bool ranked) {
  // The rank is one more than the number of rows ahead, where a tie goes to the lower score id.
  // With 900 (id 4), 700 (id 6) and 700 (id 9), id 9 has two ahead and ranks 3. The booleans are
  // cast to int because their text form is "t" or "f", which Rows::Int would read as 0.
  return "SELECT a.name, b.value, b.display, b.extra, b.at, b.score_id, s.verified::int, "
         "(EXISTS (SELECT 1 FROM runs r WHERE r.score_id = b.score_id))::int" +
         (ranked ? ", (SELECT COUNT(*) FROM " + board + " o WHERE o.table_id = b.table_id "
                   "AND (o.value > b.value OR (o.value = b.value AND o.score_id < b.score_id))) + 1 "
                 : std::string(" ")) +
         "FROM " + board + " b JOIN accounts a ON a.id = b.account_id JOIN scores s ON s.id = b.score_id ";
}
std::string TopOf(const std::string& board) {
  // The same order as the rank in BoardRows, and the order of the best_rank indexes. Changing one
  // without the other would give a player different ranks in the list and in BestOf.
  return BoardRows(board, false) + "WHERE b.table_id = $1 ORDER BY b.value DESC, b.score_id ASC LIMIT $2";
}
// The primary key (table_id, account_id) leaves at most one row.
std::string BestIn(const std::string& board) { return BoardRows(board, true) + "WHERE b.table_id = $1 AND b.account_id = $2"; }

// The $n are positional, so a change here must go with the parameter list of the method that runs
// it. A missing entry would still compile and leave an empty string at the end. In the score
// statement the parts `r`, `v` and `b` take effect although the final SELECT reads only `s`:
// PostgreSQL carries out data-changing WITH parts in full either way.
const std::string kSql[kCount] = {  // one per Stmt, in its order
    "SELECT id, name, token_hash FROM accounts WHERE lower(name) = lower($1)",
    "SELECT id, name, token_hash FROM accounts WHERE id = $1",
    "INSERT INTO accounts (name, token_hash, created_at) VALUES ($1, $2, EXTRACT(EPOCH FROM now())::bigint) "
    "ON CONFLICT DO NOTHING RETURNING id",
    // An account's expired sessions go when it signs in again.
    "WITH purged AS (DELETE FROM sessions WHERE account_id = $2 AND expires_at <= EXTRACT(EPOCH FROM now())::bigint) "
    "INSERT INTO sessions (digest, account_id, expires_at) VALUES ($1, $2, $3) "
    "ON CONFLICT (digest) DO UPDATE SET account_id = excluded.account_id, expires_at = excluded.expires_at",
    "SELECT account_id FROM sessions WHERE digest = $1 AND expires_at > $2",
    "SELECT a.id, a.name, a.token_hash FROM sessions s JOIN accounts a ON a.id = s.account_id "
    "WHERE s.digest = $1 AND s.expires_at > $2",
    "DELETE FROM sessions WHERE digest = $1",
    "INSERT INTO trophies (account_id, trophy_id, at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
    "SELECT trophy_id, at FROM trophies WHERE account_id = $1 ORDER BY trophy_id",
    // The score, its run, the account's best and its best verified score in one statement, so
    // all or none are kept.
    "WITH s AS (INSERT INTO scores (table_id, account_id, value, display, extra, at, verified) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7::boolean) RETURNING id), "
    "r AS (INSERT INTO runs (score_id, input, seed, scene, version) "
    "SELECT id, $9, $10::bigint, $11, $12 FROM s WHERE $8::boolean RETURNING score_id), "
    "v AS (" + UpsertBest("best_verified", "WHERE $7::boolean") + "), "
    "b AS (" + UpsertBest("best", "") + ") "
    "SELECT id FROM s",
    TopOf("best"),
    TopOf("best_verified"),
    BestIn("best"),
    BestIn("best_verified"),
    "SELECT s.account_id, a.name, s.value, s.display, s.extra, s.at, s.verified::int, r.input, r.seed, r.scene, r.version "
    "FROM scores s JOIN accounts a ON a.id = s.account_id JOIN runs r ON r.score_id = s.id WHERE s.id = $1",
    "SELECT COUNT(*) FROM scores WHERE table_id = $1 AND account_id = $2",
    "INSERT INTO data (account_id, key, value) VALUES ($1, $2, $3) "
    "ON CONFLICT (account_id, key) DO UPDATE SET value = excluded.value",
    "SELECT value FROM data WHERE account_id = $1 AND key = $2",
    "INSERT INTO device (slot, account_id) VALUES (1, $1) ON CONFLICT (slot) DO UPDATE SET account_id = excluded.account_id",
    "SELECT account_id FROM device WHERE slot = 1",
    std::string("INSERT INTO rate_budgets AS b (key, tokens, at) VALUES ($1, $3::float8 - 1, ") + kNow +
        ") ON CONFLICT (key) DO UPDATE SET tokens = LEAST($3::float8, b.tokens + (" + kNow +
        " - b.at) * $2::float8) - 1, at = " + kNow + " WHERE LEAST($3::float8, b.tokens + (" + kNow +
        " - b.at) * $2::float8) >= 1 RETURNING tokens",
    std::string("DELETE FROM rate_budgets WHERE at < ") + kNow + " - 86400",
    "SELECT COALESCE(MAX(version), 0) FROM schema_version",
    "SELECT 1",
};

// Each step brings the schema one version on, as the SQLite store's do.
const char* const kMigrations[] = {
    "CREATE TABLE accounts (id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL, token_hash TEXT NOT NULL,"
    "  created_at BIGINT NOT NULL);"
    "CREATE UNIQUE INDEX accounts_by_name ON accounts (lower(name));"
    "CREATE TABLE sessions (digest TEXT PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES accounts(id),"
    "  expires_at BIGINT NOT NULL);"
    "CREATE INDEX sessions_by_account ON sessions (account_id);"
    "CREATE TABLE trophies (account_id BIGINT NOT NULL REFERENCES accounts(id), trophy_id INTEGER NOT NULL,"
    "  at BIGINT NOT NULL, PRIMARY KEY (account_id, trophy_id));"
    "CREATE TABLE scores (id BIGSERIAL PRIMARY KEY, table_id INTEGER NOT NULL,"
    "  account_id BIGINT NOT NULL REFERENCES accounts(id), value INTEGER NOT NULL, display TEXT NOT NULL,"
    "  extra TEXT NOT NULL, at BIGINT NOT NULL);"
    "CREATE INDEX scores_by_account ON scores (table_id, account_id);"
    "CREATE TABLE best (table_id INTEGER NOT NULL, account_id BIGINT NOT NULL REFERENCES accounts(id),"
    "  value INTEGER NOT NULL, display TEXT NOT NULL, extra TEXT NOT NULL, at BIGINT NOT NULL,"
    "  score_id BIGINT NOT NULL, PRIMARY KEY (table_id, account_id));"
    "CREATE INDEX best_rank ON best (table_id, value DESC, score_id);"
    "CREATE TABLE data (account_id BIGINT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
    "  PRIMARY KEY (account_id, key));"
    "CREATE TABLE device (slot INTEGER PRIMARY KEY, account_id BIGINT NOT NULL);",
    "CREATE TABLE rate_budgets (key TEXT PRIMARY KEY, tokens DOUBLE PRECISION NOT NULL,"
    "  at DOUBLE PRECISION NOT NULL);",
    // Whether the service replayed a score's run to that very score; the runs by score; and the
    // board of verified scores beside the whole one.
    "ALTER TABLE scores ADD COLUMN verified BOOLEAN NOT NULL DEFAULT FALSE;"
    "CREATE TABLE runs (score_id BIGINT PRIMARY KEY REFERENCES scores(id), input TEXT NOT NULL,"
    "  seed BIGINT NOT NULL, scene TEXT NOT NULL, version TEXT NOT NULL);"
    "CREATE TABLE best_verified (table_id INTEGER NOT NULL, account_id BIGINT NOT NULL REFERENCES accounts(id),"
    "  value INTEGER NOT NULL, display TEXT NOT NULL, extra TEXT NOT NULL, at BIGINT NOT NULL,"
    "  score_id BIGINT NOT NULL, PRIMARY KEY (table_id, account_id));"
    "CREATE INDEX best_verified_rank ON best_verified (table_id, value DESC, score_id);",
};
// The step at index v takes the schema from version v to v + 1. A database records only the number
// it has reached, so an edited old step would never reach databases already past it: new steps go
// at the end, with kSchemaVersion raised.
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == kSchemaVersion, "one step per version");

// The advisory lock the servers starting on one database migrate under.
constexpr const char* kMigrationLock = "7261746b";

// PQconnectdb returns null when it cannot allocate a connection, hence the fallback text. The
// message is copied, so it outlives the connection, and libpq's closing line break is trimmed for
// use inside a longer sentence.
std::string ErrorOf(PGconn* c) {
  std::string e = c ? PQerrorMessage(c) : "out of memory";
  while (!e.empty() && (e.back() == '\n' || e.back() == ' ')) e.pop_back();
  return e;
}

// Runs plain SQL (set-up only: never with outside input).
void Exec(PGconn* c, const std::string& sql) {
  std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, sql.c_str()), PQclear);
  const ExecStatusType s = PQresultStatus(r.get());
  // Several statements in one string stop at the first that fails, and that failure is the result
  // returned, so one check covers a whole migration step.
  if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) throw StorageError("the database refused its set-up: " + ErrorOf(c));
}

int ExecInt(PGconn* c, const std::string& sql) {
  std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, sql.c_str()), PQclear);
  // An answer without rows is refused too, as there would be no value to read below.
  if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) < 1)
    throw StorageError("the database refused its set-up: " + ErrorOf(c));
  return std::atoi(PQgetvalue(r.get(), 0, 0));
}
}  // namespace

// The rows of one statement's answer.
class PgStorage::Rows {
 public:
  // Takes over the result and clears it when the Rows goes; the result does not depend on the
  // connection, which may already be serving someone else.
  explicit Rows(PGresult* r) : r_(r, PQclear) {}
  int Count() const { return PQntuples(r_.get()); }
  // Copies the value, so the string outlives the result. A NULL column would read as an empty
  // string.
  std::string Text(int row, int col) const { return PQgetvalue(r_.get(), row, col); }
  long long Int(int row, int col) const { return std::atoll(PQgetvalue(r_.get(), row, col)); }
  // Rows inserted, updated or deleted. libpq gives an empty text for commands that have no such
  // count, which reads as 0.
  long long Changed() const { return std::atoll(PQcmdTuples(r_.get())); }

 private:
  std::unique_ptr<PGresult, decltype(&PQclear)> r_;
};

bool PgStorage::IsAddress(const std::string& db) {
  // rfind from position 0 can match only at the start, so this tests the prefix without searching
  // the rest of the text.
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

PGconn* PgStorage::Connect() {
  PGconn* c = PQconnectdb(url_.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    // The message belongs to the connection, so it is taken before PQfinish, which is needed even
    // for a connection that failed.
    const std::string why = ErrorOf(c);
    PQfinish(c);
    throw StorageError("cannot connect to the database: " + why);
  }
  // Quiet notices ("relation already exists") stay out of the server's log.
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  return c;
}

namespace {
// Prepared statements belong to one database session, so this runs for every connection, and again
// after a reset. No parameter types are given: the server infers them from the SQL, helped by
// casts such as $7::boolean.
void Prepare(PGconn* c) {
  for (int i = 0; i < kCount; ++i) {
    std::unique_ptr<PGresult, decltype(&PQclear)> r(
        PQprepare(c, ("s" + std::to_string(i)).c_str(), kSql[i].c_str(), 0, nullptr), PQclear);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
      throw StorageError("cannot prepare a statement: " + ErrorOf(c));
  }
}
}  // namespace

// Brings the schema up to kSchemaVersion over one connection. The advisory lock belongs to the
// session, not to a transaction, so it holds across the separate commits below and must be
// released explicitly on both ways out.
void PgStorage::Migrate(PGconn* c) {
  // Every server starting on the database takes the lock in turn: the first migrates, the
  // others find it done.
  Exec(c, std::string("SELECT pg_advisory_lock(x'") + kMigrationLock + "'::int)");
  try {
    Exec(c, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const int at = ExecInt(c, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    // A higher version would skip the loop and leave this program's statements to run on tables it
    // does not know.
    if (at > kSchemaVersion)
      throw StorageError("the database was made by a newer zarnik-service (schema " + std::to_string(at) +
                         ", this one knows " + std::to_string(kSchemaVersion) + ")");
    // A new database reads 0 and takes all the steps; one at version 1 runs kMigrations[1] and
    // [2], recording 2 and then 3.
    for (int v = at; v < kSchemaVersion; ++v) {
      // PostgreSQL can roll back table changes, so a step and its version row are kept together or
      // not at all, and a failed start can be repeated from the last finished step.
      Exec(c, "BEGIN");
      try {
        Exec(c, kMigrations[v]);
        Exec(c, "INSERT INTO schema_version (version) VALUES (" + std::to_string(v + 1) + ")");
        Exec(c, "COMMIT");
      } catch (...) {
        // Not through Exec, which could throw and replace the error that explains the failure. The
        // unlock below is done the same way for the same reason.
        PQclear(PQexec(c, "ROLLBACK"));
        throw;
      }
    }
  } catch (...) {
    PQclear(PQexec(c, std::string("SELECT pg_advisory_unlock(x'").append(kMigrationLock).append("'::int)").c_str()));
    throw;
  }
  Exec(c, std::string("SELECT pg_advisory_unlock(x'") + kMigrationLock + "'::int)");
}

// Opens at least one connection, even when asked for 0 or fewer. Migration runs on the first
// before the others are opened, and the statements are prepared last, against the finished tables.
PgStorage::PgStorage(const std::string& url, int connections) : url_(url) {
  try {
    PGconn* first = Connect();
    all_.push_back(first);
    Migrate(first);
    for (int i = 1; i < std::max(1, connections); ++i) all_.push_back(Connect());
    for (PGconn* c : all_) Prepare(c);
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the connections opened
    // so far are closed here.
    for (PGconn* c : all_) PQfinish(c);
    all_.clear();
    throw;
  }
  // all_ owns the connections for closing; idle_ only lists those free to lend.
  idle_ = all_;
}

PgStorage::~PgStorage() {
  // Closes lent connections as well as idle ones, so no request may still be running.
  for (PGconn* c : all_) PQfinish(c);
}

// Waits without a time limit until a connection is free. A thread must not take a second while
// holding one: with a pool of one it would wait for itself.
PGconn* PgStorage::Take() {
  std::unique_lock lock(mutex_);
  // The condition is checked again after each wake-up, since another thread may have taken the
  // connection first.
  freed_.wait(lock, [&] { return !idle_.empty(); });
  PGconn* c = idle_.back();
  idle_.pop_back();
  return c;
}

void PgStorage::Give(PGconn* c) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(c);
  }
  // Notified after the lock is released, so the woken thread need not wait for it again.
  freed_.notify_one();
}

// Sends one prepared statement and returns its rows. The connection goes back to the pool before
// the caller reads them.
PgStorage::Rows PgStorage::Run(int which, const std::vector<std::string>& params) {
  PGconn* c = Take();
  // A connection the database dropped earlier (a restart, a failover) is made again, with its
  // statements, before it is used. A request that fails on the way is not sent again: it may
  // have been applied.
  if (PQstatus(c) != CONNECTION_OK) {
    PQreset(c);
    // The exception is held back so that the connection still reaches Give; let out here, it would
    // be lost to the pool. If the reset failed, the request below fails as well and reports the
    // error.
    try {
      if (PQstatus(c) == CONNECTION_OK) Prepare(c);
    } catch (const StorageError&) {
    }
  }
  // These pointers lead into `params`, which stays alive until the call returns.
  std::vector<const char*> values;
  for (const std::string& p : params) values.push_back(p.c_str());
  const std::string name = "s" + std::to_string(which);
  // The null lengths and formats mean text parameters, and the final 0 asks for text results,
  // which Rows relies on.
  PGresult* r = PQexecPrepared(c, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
  const ExecStatusType s = PQresultStatus(r);
  // Statements without rows report COMMAND_OK, and those with a SELECT or RETURNING report
  // TUPLES_OK, even when no row came. Finding nothing is therefore no error here; the callers
  // check Count.
  if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) {
    Give(c);
    return Rows(r);
  }
  PQclear(r);
  // Read before Give, after which another thread's request could overwrite the connection's
  // message.
  const std::string why = ErrorOf(c);
  Give(c);
  throw StorageError("the database refused a request: " + why);
}

namespace {
std::string N(long long v) { return std::to_string(v); }
// Seventeen significant digits read back as the same double. std::to_string keeps six decimals,
// which would turn a rate of 1/86400 into 0.000012.
std::string D(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}
}  // namespace

// Ignores case, as does the unique index on lower(name), so at most one row comes back, with the
// name as it was first spelled.
std::optional<AccountRecord> PgStorage::FindAccount(const std::string& name) {
  Rows r = Run(kFindAccount, {name});
  if (r.Count() == 0) return std::nullopt;
  return AccountRecord{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2)};
}

std::optional<AccountRecord> PgStorage::FindAccountById(long long id) {
  Rows r = Run(kFindAccountById, {N(id)});
  if (r.Count() == 0) return std::nullopt;
  return AccountRecord{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2)};
}

// Returns 0 when the name is taken: with "Anna" stored, "anna" conflicts and no id comes back.
// Real ids start at 1. The index decides, so two requests for one name at the same time cannot
// both succeed.
long long PgStorage::CreateAccount(const std::string& name, const std::string& tokenHash) {
  Rows r = Run(kCreateAccount, {name, tokenHash});
  return r.Count() == 1 ? r.Int(0, 0) : 0;
}

// A digest already stored is moved to the given account and expiry instead of failing.
void PgStorage::AddSession(const std::string& tokenDigest, long long account, long long expiresAt) {
  Run(kAddSession, {tokenDigest, N(account), N(expiresAt)});
}

// A session ends at its expiry second: with expiresAt 1000 it is found at 999 and not at 1000.
std::optional<long long> PgStorage::SessionAccount(const std::string& tokenDigest, long long now) {
  Rows r = Run(kSessionAccount, {tokenDigest, N(now)});
  if (r.Count() == 0) return std::nullopt;
  return r.Int(0, 0);
}

// Follows the same expiry rule as SessionAccount, but fetches the account in the same request.
std::optional<AccountRecord> PgStorage::SessionHolder(const std::string& tokenDigest, long long now) {
  Rows r = Run(kSessionHolder, {tokenDigest, N(now)});
  if (r.Count() == 0) return std::nullopt;
  return AccountRecord{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2)};
}

void PgStorage::RemoveSession(const std::string& tokenDigest) { Run(kRemoveSession, {tokenDigest}); }

// True only the first time. A repeat inserts nothing, counts 0 changed rows and leaves the first
// unlock time in place.
bool PgStorage::UnlockTrophy(long long account, int trophyId, long long at) {
  return Run(kUnlockTrophy, {N(account), N(trophyId), N(at)}).Changed() == 1;
}

std::vector<std::pair<int, long long>> PgStorage::Trophies(long long account) {
  Rows r = Run(kTrophies, {N(account)});
  std::vector<std::pair<int, long long>> out;
  for (int i = 0; i < r.Count(); ++i) out.emplace_back(static_cast<int>(r.Int(i, 0)), r.Int(i, 1));
  return out;
}

long long PgStorage::AddScore(long long account, const ScoreEntry& score, long long at, bool verified) {
  // An empty run fills the last parameters when the score has none; $8 is then false and no row
  // goes into runs.
  const RunRecord none;
  const RunRecord& run = score.run ? *score.run : none;
  // The seed's 64 bits as the database's signed integer, read back the same.
  Rows r = Run(kAddScore, {N(score.table), N(account), N(score.value), score.display, score.extra, N(at),
                           verified ? "true" : "false", score.run ? "true" : "false", StoredRunInput(run),
                           N(static_cast<long long>(run.seed)), run.scene, run.version});
  return r.Count() == 1 ? r.Int(0, 0) : 0;
}

namespace {
// A board row: name, value, display, extra, at, score id, verified, has a run.
ScoreRecord BoardRow(const PgStorage::Rows& r, int row, long long rank) {
  ScoreRecord s;
  s.rank = rank;
  s.user = r.Text(row, 0);
  s.value = static_cast<int>(r.Int(row, 1));
  s.display = r.Text(row, 2);
  s.extra = r.Text(row, 3);
  s.at = r.Int(row, 4);
  s.id = r.Int(row, 5);
  s.verified = r.Int(row, 6) != 0;
  s.hasRun = r.Int(row, 7) != 0;
  return s;
}
}  // namespace

std::vector<ScoreRecord> PgStorage::Top(int table, int limit, bool verifiedOnly) {
  Rows r = Run(verifiedOnly ? kTopVerified : kTop, {N(table), N(limit)});
  std::vector<ScoreRecord> out;
  // Rows arrive best first, so row 0 is rank 1.
  for (int i = 0; i < r.Count(); ++i) out.push_back(BoardRow(r, i, i + 1));
  return out;
}

std::optional<ScoreRecord> PgStorage::BestOf(int table, long long account, bool verifiedOnly) {
  Rows r = Run(verifiedOnly ? kBestOfVerified : kBestOf, {N(table), N(account)});
  if (r.Count() == 0) return std::nullopt;
  // Column 8, the rank, exists because BestIn asks BoardRows for it; it is counted within the
  // chosen board, so a verified rank ignores unverified scores.
  return BoardRow(r, 0, r.Int(0, 8));
}

std::optional<RunRecord> PgStorage::FindRun(long long scoreId, ScoreRecord& score, long long& account) {
  Rows r = Run(kFindRun, {N(scoreId)});
  // An unknown score and a score kept without a run look the same here, and `score` and `account`
  // are left untouched.
  if (r.Count() == 0) return std::nullopt;
  account = r.Int(0, 0);
  score = ScoreRecord{};
  score.user = r.Text(0, 1);
  score.value = static_cast<int>(r.Int(0, 2));
  score.display = r.Text(0, 3);
  score.extra = r.Text(0, 4);
  score.at = r.Int(0, 5);
  score.id = scoreId;
  score.verified = r.Int(0, 6) != 0;
  score.hasRun = true;
  return StoredRun(r.Text(0, 7), static_cast<uint64_t>(r.Int(0, 8)), r.Text(0, 9), r.Text(0, 10));
}

long long PgStorage::ScoreCount(int table, long long account) {
  // COUNT gives one row even when nothing matches, so row 0 can be read unchecked.
  return Run(kScoreCount, {N(table), N(account)}).Int(0, 0);
}

void PgStorage::SetData(long long account, const std::string& key, const std::string& value) {
  Run(kSetData, {N(account), key, value});
}

std::optional<std::string> PgStorage::GetData(long long account, const std::string& key) {
  Rows r = Run(kGetData, {N(account), key});
  // No value differs from an empty one: a key stored with "" returns an empty string.
  if (r.Count() == 0) return std::nullopt;
  return r.Text(0, 0);
}

// The table's single slot, 1, is overwritten, so the last account set is the one remembered.
void PgStorage::SetDeviceAccount(long long account) { Run(kSetDevice, {N(account)}); }

long long PgStorage::DeviceAccount() {
  Rows r = Run(kGetDevice, {});
  return r.Count() ? r.Int(0, 0) : 0;
}

// Takes one token from the key's bucket; false means too few are left. With burst 5 and 0.5 per
// second, the first call stores 4 and the fifth in quick succession leaves about 0. A sixth finds
// less than 1 and changes nothing, so the refill still counts from the last accepted call; two
// seconds after that, 0 + 2 * 0.5 makes 1 and a call passes.
bool PgStorage::SpendBudget(const std::string& key, double perSecond, double burst) {
  // Now and then the buckets idle for a day (full long since) are forgotten.
  static std::atomic<unsigned> spends{0};
  // Counts the calls of this process over all keys. The purge returns its connection before the
  // spend below takes one, so a pool of one is enough.
  if (++spends % 4096 == 0) Run(kPurgeBudgets, {});
  // Check and spending are one statement on one row, so servers sharing the database cannot both
  // spend the last token.
  return Run(kSpendBudget, {key, D(perSecond), D(burst)}).Count() == 1;
}

int PgStorage::SchemaVersion() { return static_cast<int>(Run(kSchemaVersionOf, {}).Int(0, 0)); }

// Goes through the pool like any request, so it waits while all connections are lent, and it can
// remake a connection already known to be broken.
bool PgStorage::Reachable() {
  try {
    return Run(kPing, {}).Count() == 1;
  } catch (const StorageError&) {
    return false;
  }
}

}  // namespace zk::service
