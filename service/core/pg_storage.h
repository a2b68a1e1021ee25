// The storage on a PostgreSQL database, for several servers sharing one: a pool of
// connections, every statement prepared on each and run with bound parameters only, each
// operation one statement or one transaction. The schema is brought to this build's version
// at start, once, under an advisory lock that other servers starting at the same time wait on.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "service/core/storage.h"

struct pg_conn;

namespace zk::service {

class PgStorage : public Storage {
 public:
  // `url`: libpq's connection address (postgresql://USER@HOST:PORT/DB); `connections`: how
  // many it keeps open. Throws StorageError when it cannot connect or migrate.
  explicit PgStorage(const std::string& url, int connections = 8);
  ~PgStorage() override;
  PgStorage(const PgStorage&) = delete;
  PgStorage& operator=(const PgStorage&) = delete;

  // True for the addresses this store takes ("postgresql://", "postgres://").
  static bool IsAddress(const std::string& db);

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

  class Rows;
  class Lease;

 private:
  pg_conn* Connect();
  void Migrate(pg_conn* c);
  pg_conn* Take();
  void Give(pg_conn* c);
  // Runs prepared statement `which` with text parameters; the rows, or a throw.
  Rows Run(int which, const std::vector<std::string>& params);

  std::string url_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<pg_conn*> idle_;
  std::vector<pg_conn*> all_;
};

}  // namespace zk::service
