// SQLite storage: schema, prepared statements, one transaction per operation.
#include "service/core/sqlite_storage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "service/core/stored_run.h"

namespace zk::service {

namespace {
// Keeps the service's records in a SQLite database over one connection. Opening sets the file's
// permissions and the connection's modes, migrates the schema, and prepares a fixed set of SQL
// texts that this enum indexes. An operation then locks the mutex, borrows its statement through a
// guard that resets it on leaving, binds, steps and reads the columns. The lock must last until
// the change count or last row id is read, since another thread's statement on the same connection
// would replace them. Posting a score is one explicit transaction that also updates the two boards
// from which tops and ranks are read.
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
  kInsertScore,
  kInsertRun,
  kUpsertBest,
  kUpsertBestVerified,
  kTop,
  kTopVerified,
  kBestOf,
  kBestOfVerified,
  kRankOf,
  kRankOfVerified,
  kFindRun,
  kScoreCount,
  kSetData,
  kGetData,
  kPurgeSessions,
  kSetDevice,
  kGetDevice,
  kSpendBudget,
  kSchemaVersionOf,
  kBegin,
  kCommit,
  kRollback,
  kCount
};

// The board's statements, on `best` (every score) or `best_verified` (verified scores only).
std::string UpsertBest(const std::string& board) {
  // One row per account and table, replaced only by a strictly higher value. An equal later score
  // changes nothing, so the earlier one keeps its time, its score id and with them its place. The
  // board's name is pasted into the SQL, as a table cannot be a bound parameter; it must come from
  // constants in this code.
  return "INSERT INTO " + board + " (table_id, account_id, value, display, extra, at, score_id) "
         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(table_id, account_id) DO UPDATE SET "
         "value = excluded.value, display = excluded.display, extra = excluded.extra, at = excluded.at, "
         "score_id = excluded.score_id WHERE excluded.value > " + board + ".value";
}
// Columns: name, value, display, extra, at, score id, verified, has a run.
std::string BoardColumns() {
  return "SELECT a.name, b.value, b.display, b.extra, b.at, b.score_id, s.verified, "
         "EXISTS (SELECT 1 FROM runs r WHERE r.score_id = b.score_id) ";
}
std::string TopOf(const std::string& board) {
  // The order is by value and then by the lower score id, so of two equal scores the one stored
  // first leads. RankIn must count by the same rule, or a player's own rank would disagree with
  // the list.
  return BoardColumns() + "FROM " + board + " b JOIN accounts a ON a.id = b.account_id JOIN scores s ON s.id = b.score_id "
         "WHERE b.table_id = ?1 ORDER BY b.value DESC, b.score_id ASC LIMIT ?2";
}
std::string BestIn(const std::string& board) {
  return BoardColumns() + "FROM " + board + " b JOIN accounts a ON a.id = b.account_id JOIN scores s ON s.id = b.score_id "
         "WHERE b.table_id = ?1 AND b.account_id = ?2";
}
std::string RankIn(const std::string& board) {
  // Counts the entries ahead of a given one; BestOf adds 1. With 500 (id 3), 500 (id 7) and 400
  // (id 2) on the board, the entry with id 7 has one ahead of it, so its rank is 2.
  return "SELECT COUNT(*) FROM " + board + " WHERE table_id = ?1 AND (value > ?2 OR (value = ?2 AND score_id < ?3))";
}

// The budget statement refills and spends in one step. With a burst of 5 and 1 per second, a new
// key is stored with 4 tokens, and four more calls at the same instant bring it to 0. A sixth
// fails the WHERE, so nothing is written and no row comes back; the old time stays, and the refill
// goes on counting from it. Two seconds after the fifth call, 0 + 2 - 1 leaves 1.
const std::string kSql[kCount] = {  // one per Stmt, in its order
    "SELECT id, name, token_hash FROM accounts WHERE name = ?1",
    "SELECT id, name, token_hash FROM accounts WHERE id = ?1",
    "INSERT INTO accounts (name, token_hash, created_at) VALUES (?1, ?2, strftime('%s','now')) "
    "ON CONFLICT(name) DO NOTHING",
    "INSERT OR REPLACE INTO sessions (digest, account_id, expires_at) VALUES (?1, ?2, ?3)",
    "SELECT account_id FROM sessions WHERE digest = ?1 AND expires_at > ?2",
    "SELECT a.id, a.name, a.token_hash FROM sessions s JOIN accounts a ON a.id = s.account_id "
    "WHERE s.digest = ?1 AND s.expires_at > ?2",
    "DELETE FROM sessions WHERE digest = ?1",
    "INSERT INTO trophies (account_id, trophy_id, at) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(account_id, trophy_id) DO NOTHING",
    "SELECT trophy_id, at FROM trophies WHERE account_id = ?1 ORDER BY trophy_id",
    "INSERT INTO scores (table_id, account_id, value, display, extra, at, verified) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
    "INSERT INTO runs (score_id, input, seed, scene, version) VALUES (?1, ?2, ?3, ?4, ?5)",
    UpsertBest("best"),
    UpsertBest("best_verified"),
    TopOf("best"),
    TopOf("best_verified"),
    BestIn("best"),
    BestIn("best_verified"),
    RankIn("best"),
    RankIn("best_verified"),
    "SELECT s.account_id, a.name, s.value, s.display, s.extra, s.at, s.verified, r.input, r.seed, r.scene, r.version "
    "FROM scores s JOIN accounts a ON a.id = s.account_id JOIN runs r ON r.score_id = s.id WHERE s.id = ?1",
    "SELECT COUNT(*) FROM scores WHERE table_id = ?1 AND account_id = ?2",
    "INSERT INTO data (account_id, key, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(account_id, key) DO UPDATE SET value = excluded.value",
    "SELECT value FROM data WHERE account_id = ?1 AND key = ?2",
    "DELETE FROM sessions WHERE account_id = ?1 AND expires_at <= strftime('%s','now')",
    "INSERT INTO device (slot, account_id) VALUES (1, ?1) ON CONFLICT(slot) DO UPDATE SET account_id = excluded.account_id",
    "SELECT account_id FROM device WHERE slot = 1",
    "INSERT INTO rate_budgets (key, tokens, at) VALUES (?1, ?3 - 1, (julianday('now') - 2440587.5) * 86400.0) "
    "ON CONFLICT(key) DO UPDATE SET "
    "tokens = MIN(?3, tokens + ((julianday('now') - 2440587.5) * 86400.0 - at) * ?2) - 1, "
    "at = (julianday('now') - 2440587.5) * 86400.0 "
    "WHERE MIN(?3, tokens + ((julianday('now') - 2440587.5) * 86400.0 - at) * ?2) >= 1 RETURNING tokens",
    "SELECT COALESCE(MAX(version), 0) FROM schema_version",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

// Names compare without regard to ASCII case, so "Ana" and "ana" are one account, found under
// either spelling. `data` has no reference to accounts because its account 0 is the store shared
// by all players. `device` is only written at slot 1, so it holds a single account.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS accounts ("
    "  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    "  token_hash TEXT NOT NULL, created_at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS sessions ("
    "  digest TEXT PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id),"
    "  expires_at INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS trophies ("
    "  account_id INTEGER NOT NULL REFERENCES accounts(id), trophy_id INTEGER NOT NULL,"
    "  at INTEGER NOT NULL, PRIMARY KEY (account_id, trophy_id)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS scores ("
    "  id INTEGER PRIMARY KEY, table_id INTEGER NOT NULL, account_id INTEGER NOT NULL REFERENCES accounts(id),"
    "  value INTEGER NOT NULL, display TEXT NOT NULL, extra TEXT NOT NULL, at INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_by_account ON scores (table_id, account_id);"
    "CREATE TABLE IF NOT EXISTS best ("
    "  table_id INTEGER NOT NULL, account_id INTEGER NOT NULL REFERENCES accounts(id),"
    "  value INTEGER NOT NULL, display TEXT NOT NULL, extra TEXT NOT NULL, at INTEGER NOT NULL,"
    "  score_id INTEGER NOT NULL, PRIMARY KEY (table_id, account_id)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS best_rank ON best (table_id, value DESC, score_id);"
    "CREATE TABLE IF NOT EXISTS data ("
    "  account_id INTEGER NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,"
    "  PRIMARY KEY (account_id, key)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS device (slot INTEGER PRIMARY KEY, account_id INTEGER NOT NULL);";

// Each step brings the schema one version on; a database records the versions it has had. The
// first is the schema as it stood before versions were kept, so it is safe on such a database.
const char* const kMigrations[] = {
    kSchema,
    "CREATE TABLE IF NOT EXISTS rate_budgets (key TEXT PRIMARY KEY, tokens REAL NOT NULL, at REAL NOT NULL) "
    "WITHOUT ROWID;",
    // Whether the service replayed a score's run to that very score; the runs by score; and the
    // board of verified scores beside the whole one.
    "ALTER TABLE scores ADD COLUMN verified INTEGER NOT NULL DEFAULT 0;"
    "CREATE TABLE IF NOT EXISTS runs ("
    "  score_id INTEGER PRIMARY KEY REFERENCES scores(id), input TEXT NOT NULL, seed INTEGER NOT NULL,"
    "  scene TEXT NOT NULL, version TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS best_verified ("
    "  table_id INTEGER NOT NULL, account_id INTEGER NOT NULL REFERENCES accounts(id),"
    "  value INTEGER NOT NULL, display TEXT NOT NULL, extra TEXT NOT NULL, at INTEGER NOT NULL,"
    "  score_id INTEGER NOT NULL, PRIMARY KEY (table_id, account_id)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS best_verified_rank ON best_verified (table_id, value DESC, score_id);",
};
// A schema change goes in as a new step at the end, with kSchemaVersion raised. A database that
// has recorded a step does not run it again, so an edit to an old step would reach new databases
// only.
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == kSchemaVersion, "one step per version");
}  // namespace

// One prepared statement: bound, stepped and reset by its user.
class SqliteStorage::Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // PERSISTENT tells SQLite that the statement will be kept for long and used many times.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      throw StorageError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement& Bind(int i, long long v) { return Check(sqlite3_bind_int64(stmt_, i, v)); }
  Statement& Bind(int i, int v) { return Bind(i, static_cast<long long>(v)); }
  Statement& Bind(int i, double v) { return Check(sqlite3_bind_double(stmt_, i, v)); }
  Statement& Bind(int i, const std::string& v) {
    // TRANSIENT makes SQLite copy the bytes at once, as the caller's string may be a temporary
    // that is gone before Step runs.
    return Check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  // True while a row is there.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The message is copied before the reset, since it belongs to the connection and later calls
    // may replace it. The second argument of the error is true only when the file is damaged or is
    // no database.
    const std::string why = sqlite3_errmsg(db_);
    sqlite3_reset(stmt_);
    throw StorageError("the database refused a change: " + why, rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB);
  }
  long long Int(int col) { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    // The length comes from SQLite and not from a terminator, so a zero byte within the text
    // survives. NULL reads as an empty string. The bytes are copied because they last only until
    // the next step or reset.
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt_, col)) : std::string();
  }
  void Reset() {
    // A reset alone keeps the bound values. Clearing them lets go of the copied texts, which for a
    // run can be megabytes, and keeps one call's values out of the next.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  Statement& Check(int rc) {
    if (rc != SQLITE_OK) throw StorageError(std::string("cannot bind a value: ") + sqlite3_errmsg(db_));
    return *this;
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

namespace {
// Resets the statement when the scope ends, also on a throw.
struct Use {
  // The guard must be destroyed while the mutex is still held. The operations declare the lock
  // first, so it is released last.
  SqliteStorage::Statement& s;
  ~Use() { s.Reset(); }
  SqliteStorage::Statement* operator->() { return &s; }
};
}  // namespace

namespace {
// The files hold token hashes and sessions: only their owner may read them, whoever made them
// and whenever (an older service made them readable by all). SQLite makes its journal files
// with the main file's permissions.
void KeepOwnerOnly(const std::string& path) {
  // An in-memory database has no file to protect, and a "file:" address is not a plain path that
  // open() could take.
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return;
  // Creating the file here gives it 0600 from its first moment, instead of whatever the process's
  // umask would leave. Without O_TRUNC an existing database keeps its contents, and SQLite takes
  // an empty file as a new database.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;  // the open below says why
  ::fchmod(fd, 0600);
  ::close(fd);
  // These may be left from an earlier run with wider permissions. The result is ignored, as a file
  // that is not there needs nothing.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) ::chmod((path + suffix).c_str(), 0600);
}
}  // namespace

SqliteStorage::SqliteStorage(const std::string& path, bool fullSync) : path_(path) {
  static_assert(kCount <= static_cast<int>(sizeof(statements_) / sizeof(statements_[0])), "room for every statement");
  KeepOwnerOnly(path);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // After a failed open SQLite normally still returns a handle, which carries the message and
    // has to be closed; it is null only when there was no memory for one.
    const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StorageError("cannot open the database " + path + ": " + why);
  }
  // Waits up to five seconds for another connection's lock before an operation fails as busy.
  sqlite3_busy_timeout(db_, 5000);
  try {
    // The order matters. SQLite ignores a change of foreign_keys inside a transaction and cannot
    // enter WAL within one, so both come before Migrate opens its own. The statements come after
    // it, because preparing one fails while a table or column it names does not exist.
    Exec("PRAGMA journal_mode=WAL");
    Exec(fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    Exec("PRAGMA foreign_keys=ON");
    Migrate();
    for (int i = 0; i < kCount; ++i) statements_[i] = std::make_unique<Statement>(db_, kSql[i].c_str());
  } catch (...) {
    // The destructor does not run when a constructor throws, so the clean-up is repeated here.
    // Statements go first: sqlite3_close refuses to close a connection that still has any.
    for (auto& s : statements_) s.reset();
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

SqliteStorage::~SqliteStorage() {
  for (auto& s : statements_) s.reset();
  if (db_) sqlite3_close(db_);
}

// Gives the first column of the first row, and 0 when the query fails or finds no row; a caller
// cannot tell these apart. It takes no lock itself.
int SqliteStorage::QueryInt(const char* sql) {
  sqlite3_stmt* s = nullptr;
  int v = 0;
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    v = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  return v;
}

void SqliteStorage::Migrate() {
  // The write lock first: of several servers opening the file at once, one migrates and the
  // others find it done.
  Exec("BEGIN IMMEDIATE");
  try {
    Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // With no version recorded, MAX is NULL and COALESCE makes it 0, so every step runs from the
    // first.
    const int at = QueryInt("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    if (at > kSchemaVersion)
      throw StorageError("the database " + path_ + " was made by a newer zarnik-service (schema " +
                         std::to_string(at) + ", this one knows " + std::to_string(kSchemaVersion) + ")");
    // Step v leads to version v + 1. A database at version 1 runs kMigrations[1] and records 2,
    // then runs kMigrations[2] and records 3.
    for (int v = at; v < kSchemaVersion; ++v) {
      Exec(kMigrations[v]);
      // Recorded in the same transaction as the step, so neither can be kept without the other. A
      // step applied but not recorded would run again, and its ADD COLUMN would then fail on the
      // existing column.
      Exec(("INSERT INTO schema_version (version) VALUES (" + std::to_string(v + 1) + ")").c_str());
    }
    Exec("COMMIT");
  } catch (...) {
    // Called directly and not through Exec, so that a failing rollback cannot throw in place of
    // the error that led here.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SqliteStorage::Exec(const char* sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    const std::string why = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    // An extended result code keeps its primary code in the low byte: 267, a form of
    // SQLITE_CORRUPT, gives 267 & 0xff = 11, which is SQLITE_CORRUPT itself.
    const int primary = rc & 0xff;
    throw StorageError("database set-up failed on " + path_ + ": " + why,
                       primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB);
  }
}

// There is one statement per index for all threads, so the caller must hold the mutex and wrap the
// result in a Use.
SqliteStorage::Statement& SqliteStorage::Prepared(int which) { return *statements_[which]; }

// Asks the connection for the mode in force, which can differ from the WAL requested at opening:
// an in-memory database stays in "memory".
std::string SqliteStorage::JournalMode() {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* s = nullptr;
  std::string mode;
  if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  return mode;
}

namespace {
std::optional<AccountRecord> ReadAccount(SqliteStorage::Statement& s) {
  // Takes one step of a statement that is already bound. Its SQL must select id, name and token
  // hash in this order, as the two account look-ups and the session look-up do.
  if (!s.Step()) return std::nullopt;
  return AccountRecord{s.Int(0), s.Text(1), s.Text(2)};
}
}  // namespace

std::optional<AccountRecord> SqliteStorage::FindAccount(const std::string& name) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kFindAccount)};
  u->Bind(1, name);
  return ReadAccount(u.s);
}

std::optional<AccountRecord> SqliteStorage::FindAccountById(long long id) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kFindAccountById)};
  u->Bind(1, id);
  return ReadAccount(u.s);
}

long long SqliteStorage::CreateAccount(const std::string& name, const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kCreateAccount)};
  u->Bind(1, name).Bind(2, tokenHash);
  u->Step();
  // A taken name makes the insert do nothing, which leaves the change count at 0. The count must
  // be tested before the row id, because that would still be the id of an earlier insert.
  return sqlite3_changes(db_) == 1 ? sqlite3_last_insert_rowid(db_) : 0;
}

void SqliteStorage::AddSession(const std::string& tokenDigest, long long account, long long expiresAt) {
  std::lock_guard lock(mutex_);
  {
    // An account's expired sessions go when it signs in again.
    Use purge{Prepared(kPurgeSessions)};
    purge->Bind(1, account);
    purge->Step();
  }
  Use u{Prepared(kAddSession)};
  u->Bind(1, tokenDigest).Bind(2, account).Bind(3, expiresAt);
  u->Step();
}

std::optional<long long> SqliteStorage::SessionAccount(const std::string& tokenDigest, long long now) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kSessionAccount)};
  u->Bind(1, tokenDigest).Bind(2, now);
  // An unknown digest and an expired session look the same here: the SQL asks for expires_at >
  // now, so a session ends at the very second it names.
  if (!u->Step()) return std::nullopt;
  return u->Int(0);
}

std::optional<AccountRecord> SqliteStorage::SessionHolder(const std::string& tokenDigest, long long now) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kSessionHolder)};
  u->Bind(1, tokenDigest).Bind(2, now);
  return ReadAccount(u.s);
}

void SqliteStorage::RemoveSession(const std::string& tokenDigest) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kRemoveSession)};
  u->Bind(1, tokenDigest);
  u->Step();
}

bool SqliteStorage::UnlockTrophy(long long account, int trophyId, long long at) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kUnlockTrophy)};
  u->Bind(1, account).Bind(2, trophyId).Bind(3, at);
  u->Step();
  // A trophy already held meets DO NOTHING: the count is 0, the answer is false, and the time of
  // the first unlock stays.
  return sqlite3_changes(db_) == 1;
}

std::vector<std::pair<int, long long>> SqliteStorage::Trophies(long long account) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kTrophies)};
  u->Bind(1, account);
  std::vector<std::pair<int, long long>> out;
  while (u->Step()) out.emplace_back(static_cast<int>(u->Int(0)), u->Int(1));
  return out;
}

long long SqliteStorage::AddScore(long long account, const ScoreEntry& score, long long at, bool verified) {
  std::lock_guard lock(mutex_);
  { Use b{Prepared(kBegin)}; b->Step(); }
  // The BEGIN IMMEDIATE above took the write lock at once, so the transaction cannot get halfway
  // and then lose the lock to another writer. It stands outside the try because, if it fails,
  // there is nothing to roll back.
  try {
    long long scoreId = 0;
    {
      Use u{Prepared(kInsertScore)};
      u->Bind(1, score.table).Bind(2, account).Bind(3, score.value).Bind(4, score.display).Bind(5, score.extra);
      u->Bind(6, at).Bind(7, verified ? 1 : 0).Step();
      // The new score's id is needed by both the run and the board rows that follow.
      scoreId = sqlite3_last_insert_rowid(db_);
    }
    if (score.run) {
      // The seed's 64 bits as the database's signed integer, read back the same.
      Use u{Prepared(kInsertRun)};
      u->Bind(1, scoreId).Bind(2, StoredRunInput(*score.run)).Bind(3, static_cast<long long>(score.run->seed));
      u->Bind(4, score.run->scene).Bind(5, score.run->version).Step();
    }
    for (int board : {kUpsertBest, kUpsertBestVerified}) {
      // An unverified score enters only the board of all scores. An account with 900 unverified
      // and 700 verified thus stands at 900 on one board and 700 on the other.
      if (board == kUpsertBestVerified && !verified) continue;
      Use u{Prepared(board)};
      u->Bind(1, score.table).Bind(2, account).Bind(3, score.value).Bind(4, score.display).Bind(5, score.extra);
      u->Bind(6, at).Bind(7, scoreId).Step();
    }
    Use c{Prepared(kCommit)};
    c->Step();
    return scoreId;
  } catch (...) {
    Use r{Prepared(kRollback)};
    // An error from the rollback is swallowed, so the throw below still passes on the one that
    // stopped the transaction.
    try { r->Step(); } catch (const StorageError&) {}
    throw;
  }
}

namespace {
// A board row: name, value, display, extra, at, score id, verified, has a run.
ScoreRecord ReadBoardRow(SqliteStorage::Statement& s, long long rank) {
  // The columns are read in BoardColumns' order; a column added or moved there has to be followed
  // here. The rank is not in the row, so the caller supplies it.
  ScoreRecord r;
  r.rank = rank;
  r.user = s.Text(0);
  r.value = static_cast<int>(s.Int(1));
  r.display = s.Text(2);
  r.extra = s.Text(3);
  r.at = s.Int(4);
  r.id = s.Int(5);
  r.verified = s.Int(6) != 0;
  r.hasRun = s.Int(7) != 0;
  return r;
}
}  // namespace

std::vector<ScoreRecord> SqliteStorage::Top(int table, int limit, bool verifiedOnly) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(verifiedOnly ? kTopVerified : kTop)};
  u->Bind(1, table).Bind(2, limit);
  // Rows arrive in board order, so a row's rank is the number already collected plus one.
  std::vector<ScoreRecord> out;
  while (u->Step()) out.push_back(ReadBoardRow(u.s, static_cast<long long>(out.size()) + 1));
  return out;
}

std::optional<ScoreRecord> SqliteStorage::BestOf(int table, long long account, bool verifiedOnly) {
  std::lock_guard lock(mutex_);
  ScoreRecord r;
  {
    Use u{Prepared(verifiedOnly ? kBestOfVerified : kBestOf)};
    u->Bind(1, table).Bind(2, account);
    if (!u->Step()) return std::nullopt;
    // The rank is not known yet. It takes a second query that needs this row's value and score id,
    // and both run under the same lock.
    r = ReadBoardRow(u.s, 0);
  }
  Use u{Prepared(verifiedOnly ? kRankOfVerified : kRankOf)};
  u->Bind(1, table).Bind(2, r.value).Bind(3, r.id);
  // COUNT gives a row even when nothing is ahead; the leader gets 0 + 1 = 1.
  u->Step();
  r.rank = u->Int(0) + 1;
  return r;
}

std::optional<RunRecord> SqliteStorage::FindRun(long long scoreId, ScoreRecord& score, long long& account) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kFindRun)};
  u->Bind(1, scoreId);
  // The SQL joins the run, so a score kept without one gives no row, just as an unknown id does.
  // The caller's `score` and `account` are then left as they were.
  if (!u->Step()) return std::nullopt;
  account = u->Int(0);
  score = ScoreRecord{};
  score.user = u->Text(1);
  score.value = static_cast<int>(u->Int(2));
  score.display = u->Text(3);
  score.extra = u->Text(4);
  score.at = u->Int(5);
  score.id = scoreId;
  score.verified = u->Int(6) != 0;
  score.hasRun = true;
  // The signed number turns back into the seed's 64 bits: a stored -1 becomes
  // 18446744073709551615, the seed that was cast to it in AddScore.
  return StoredRun(u->Text(7), static_cast<uint64_t>(u->Int(8)), u->Text(9), u->Text(10));
}

long long SqliteStorage::ScoreCount(int table, long long account) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kScoreCount)};
  u->Bind(1, table).Bind(2, account);
  u->Step();
  return u->Int(0);
}

void SqliteStorage::SetData(long long account, const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kSetData)};
  u->Bind(1, account).Bind(2, key).Bind(3, value);
  u->Step();
}

std::optional<std::string> SqliteStorage::GetData(long long account, const std::string& key) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kGetData)};
  u->Bind(1, account).Bind(2, key);
  if (!u->Step()) return std::nullopt;
  return u->Text(0);
}

void SqliteStorage::SetDeviceAccount(long long account) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kSetDevice)};
  u->Bind(1, account);
  u->Step();
}

long long SqliteStorage::DeviceAccount() {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kGetDevice)};
  // With no account set yet there is no row, and the answer is 0.
  return u->Step() ? u->Int(0) : 0;
}

bool SqliteStorage::SpendBudget(const std::string& key, double perSecond, double burst) {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kSpendBudget)};
  u->Bind(1, key).Bind(2, perSecond).Bind(3, burst);
  // RETURNING gives a row only when a token was spent, so the row itself is the answer. Because
  // check and spending are one statement, two processes sharing the file cannot both take the last
  // token.
  return u->Step();
}

int SqliteStorage::SchemaVersion() {
  std::lock_guard lock(mutex_);
  Use u{Prepared(kSchemaVersionOf)};
  return u->Step() ? static_cast<int>(u->Int(0)) : 0;
}

bool SqliteStorage::Reachable() {
  std::lock_guard lock(mutex_);
  return QueryInt("SELECT 1") == 1;
}

void SqliteStorage::Backup(const std::string& from, const std::string& to) {
  sqlite3* source = nullptr;
  sqlite3* target = nullptr;
  // Never returns: it closes whatever is open and throws. The message is built first, since its
  // text belongs to the handles, and closing a null handle does nothing.
  auto fail = [&](const std::string& what) {
    const std::string why = what + ": " + (target ? sqlite3_errmsg(target) : source ? sqlite3_errmsg(source) : "");
    sqlite3_close(source);
    sqlite3_close(target);
    throw StorageError(why);
  };
  // Opened read-only, so a mistyped source name is an error and does not make a new, empty
  // database.
  if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    fail("cannot open the database " + from);
  struct stat st {};
  if (::stat(to.c_str(), &st) == 0) fail("the backup " + to + " exists already; name a new file");
  // Makes the file with its narrow permissions before SQLite writes the first hash or session into
  // it.
  KeepOwnerOnly(to);
  if (sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    fail("cannot make the backup " + to);
  sqlite3_busy_timeout(source, 5000);
  // The copy goes through SQLite and not through the file system, so pages still in the WAL are
  // included. When another process writes between two steps, SQLite starts the copy again, and the
  // finished backup shows one consistent state.
  sqlite3_backup* b = sqlite3_backup_init(target, "main", source, "main");
  if (!b) fail("cannot start the backup");
  int rc;
  // A few pages at a time, so that servers writing meanwhile are not held up for long.
  while ((rc = sqlite3_backup_step(b, 256)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
    sqlite3_sleep(rc == SQLITE_OK ? 0 : 10);
  // Finishing comes before the result is judged, because the backup uses both connections and they
  // must not be closed while it is active.
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) fail("the backup failed");
  sqlite3_close(source);
  sqlite3_close(target);
}

}  // namespace zk::service
