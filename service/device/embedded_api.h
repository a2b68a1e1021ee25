// The service inside the game: the shared logic on an SQLite file in the data directory. The
// device remembers who signed in on it; answers come on the next Poll, as a server's would. A
// score with a run is verified on a thread of its own (its replay takes a while): its answer
// comes on a Poll after the replay, and the calls made meanwhile wait for it, in their order.
// In lockstep (a run with a fixed frame duration, the headless runner) the next Poll waits for the
// replay, so that every answer comes on the next frame whatever the machine's speed.
#pragma once

#include <deque>
#include <future>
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
                       std::function<void(const std::string&)> log = {}, bool lockstep = true);
  // Waits for a score being verified.
  ~EmbeddedApi() override;
  EmbeddedApi(const EmbeddedApi&) = delete;
  EmbeddedApi& operator=(const EmbeddedApi&) = delete;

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
  // Does `call` now, or, while a score is being verified, after it (and the calls before).
  void InOrder(std::function<void()> call);
  // When the score being verified is done: its answer, then the calls that waited for it.
  void Catch();
  std::unique_ptr<SqliteStorage> storage_;
  Service service_;
  bool verifies_ = false;  // the service replays runs
  bool lockstep_ = true;
  std::vector<std::function<void()>> due_;
  std::deque<std::function<void()>> waiting_;
  std::future<std::function<void()>> verifying_;  // the answer of the score being verified
};

// The path of the embedded service's database in a data directory.
std::string EmbeddedDatabasePath(const std::string& dataDir);

}  // namespace zk::service
