// The storage on one SQLite file in write-ahead-log mode. Every statement is prepared once and
// run with bound parameters only. Safe to share between threads (one connection, one lock).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "service/core/storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zk::service {

class SqliteStorage : public Storage {
 public:
  // Opens (creating when missing) the database file; throws StorageError when it cannot.
  // `fullSync`: every commit waits for the disk (survives power loss); otherwise commits survive
  // a crash of the process, which is what a killed server needs, at a fraction of the cost.
  explicit SqliteStorage(const std::string& path, bool fullSync = false);
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  std::optional<AccountRecord> FindAccount(const std::string& name) override;
  std::optional<AccountRecord> FindAccountById(long long id) override;
  long long CreateAccount(const std::string& name, const std::string& tokenHash) override;
  void AddSession(const std::string& tokenDigest, long long account, long long expiresAt) override;
  std::optional<long long> SessionAccount(const std::string& tokenDigest, long long now) override;
  std::optional<AccountRecord> SessionHolder(const std::string& tokenDigest, long long now) override;
  void RemoveSession(const std::string& tokenDigest) override;
  bool UnlockTrophy(long long account, int trophyId, long long at) override;
  std::vector<std::pair<int, long long>> Trophies(long long account) override;
  long long AddScore(long long account, const ScoreEntry& score, long long at, bool verified) override;
  std::vector<ScoreRecord> Top(int table, int limit, bool verifiedOnly) override;
  std::optional<ScoreRecord> BestOf(int table, long long account, bool verifiedOnly) override;
  std::optional<RunRecord> FindRun(long long scoreId, ScoreRecord& score, long long& account) override;
  long long ScoreCount(int table, long long account) override;
  void SetData(long long account, const std::string& key, const std::string& value) override;
  std::optional<std::string> GetData(long long account, const std::string& key) override;
  void SetDeviceAccount(long long account) override;
  long long DeviceAccount() override;
  bool SpendBudget(const std::string& key, double perSecond, double burst) override;
  int SchemaVersion() override;
  bool Reachable() override;

  // Copies the database at `from` to a new file `to` (owner-only) while servers may go on
  // using it: SQLite's online backup, a consistent copy. Throws StorageError.
  static void Backup(const std::string& from, const std::string& to);

  // The journal mode the file runs in ("wal").
  std::string JournalMode();

  class Statement;

 private:
  void Exec(const char* sql);
  int QueryInt(const char* sql);
  // Brings the schema to this build's version, once, under the database's write lock.
  void Migrate();
  Statement& Prepared(int which);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::string path_;
  std::unique_ptr<Statement> statements_[40];
};

}  // namespace zk::service
