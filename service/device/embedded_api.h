// The service inside the game: the shared logic on an SQLite file in the data directory. The
// device remembers who signed in on it; answers come on the next Poll, as a server's would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "service/core/sqlite_storage.h"
#include "service/device/async_api.h"

namespace zk::service {

class EmbeddedApi : public AsyncApi {
 public:
  // Opens `dataDir`/service.db (made when missing). A damaged file is kept aside as
  // service.db.damaged-N and a fresh one made, `log` told so; throws StorageError when it
  // cannot open one at all.
  explicit EmbeddedApi(const std::string& dataDir, ServiceOptions options = {},
                       std::function<void(const std::string&)> log = {});

  void SignIn(const std::string& user, const std::string& token, SignInDone done) override;
  void SignOut() override;
  void CheckSession(SessionDone done) override;
  void UnlockTrophy(int trophyId, Done done) override;
  void AddScore(const ScoreEntry& score, Done done) override;
  void FetchRun(long long scoreId, RunDone done) override;
  void SetData(const std::string& key, const std::string& value, bool global, Done done) override;
  void Trophies(TrophiesDone done) override;
  void Board(int table, int limit, BoardDone done) override;
  void Poll() override;

  Service& Core() { return service_; }
  // The account signed in on this device, 0 for none.
  long long DeviceAccount();

 private:
  void Later(std::function<void()> deliver) { due_.push_back(std::move(deliver)); }
  std::unique_ptr<SqliteStorage> storage_;
  Service service_;
  std::vector<std::function<void()>> due_;
};

// The path of the embedded service's database in a data directory.
std::string EmbeddedDatabasePath(const std::string& dataDir);

}  // namespace zk::service
