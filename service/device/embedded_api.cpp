/*
 * Answers the game's service calls from a local SQLite file and hands each result back through a
 * queue that Poll drains. An operation wraps its work in InOrder, which runs it at once or parks
 * it in waiting_ while a score's replay runs on another thread; the work then queues its callback
 * with Later. Poll first lets Catch collect a finished replay and release parked calls, then runs
 * what is in due_. The replay thread uses service_ and storage_, so work given to InOrder stays
 * off both until verifying_ has been collected.
 */
#include "service/device/embedded_api.h"

#include <chrono>
#include <filesystem>

namespace zk::service {

std::string EmbeddedDatabasePath(const std::string& dataDir) {
  std::error_code ec;
  // The error code keeps this from throwing; a directory that could not be made shows up when the
  // database is opened.
  std::filesystem::create_directories(dataDir, ec);
  return (std::filesystem::path(dataDir) / "service.db").string();
}

namespace {
// Moves a damaged database and its journal files aside, never over an earlier one; where it
// went, or empty when it could not.
std::string KeepAside(const std::string& path) {
  namespace fs = std::filesystem;
  // The first free number is taken: with .damaged-1 present the file becomes .damaged-2. After 999
  // the caller gets an empty string.
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path + ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(aside, ec)) continue;
    // The database goes first, so a failed rename leaves its journal files still beside it.
    fs::rename(path, aside, ec);
    if (ec) return {};
    // SQLite finds these files by the database's name, so one left behind would be taken for the
    // fresh database's own. The suffix goes after the new name, as in service.db.damaged-1-wal,
    // which keeps the set matched.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
      if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
    return aside;
  }
  return {};
}

std::unique_ptr<SqliteStorage> OpenOrStartFresh(const std::string& path,
                                               const std::function<void(const std::string&)>& log) {
  try {
    return std::make_unique<SqliteStorage>(path);
  } catch (const StorageError& e) {
    // Only damage justifies a fresh file; any other failure goes to the caller with the database
    // left where it is.
    if (!e.damaged) throw;
    const std::string aside = KeepAside(path);
    if (aside.empty()) throw;
    if (log)
      log("The game service's records could not be read (" + std::string(e.what()) + "); kept the damaged file as " +
          aside + " and started fresh");
    return std::make_unique<SqliteStorage>(path);
  }
}
}  // namespace

// service_ works on *storage_, so storage_ has to be declared, and so built, before it.
EmbeddedApi::EmbeddedApi(const std::string& dataDir, ServiceOptions options,
                         std::function<void(const std::string&)> log, bool lockstep)
    : storage_(OpenOrStartFresh(EmbeddedDatabasePath(dataDir), log)),
      service_(*storage_, options),
      verifies_(options.verifier != nullptr),
      lockstep_(lockstep) {}

EmbeddedApi::~EmbeddedApi() {
  // The replay task uses this object's members, so they must not be destroyed under it. An empty
  // future may not be waited on, hence valid().
  if (verifying_.valid()) verifying_.wait();
}

void EmbeddedApi::InOrder(std::function<void()> call) {
  // Testing waiting_ as well keeps a new call behind those already parked.
  if (verifying_.valid() || !waiting_.empty()) waiting_.push_back(std::move(call));
  else call();
}

void EmbeddedApi::Catch() {
  if (lockstep_ && verifying_.valid()) verifying_.wait();
  // Waiting zero seconds only asks whether the replay is done, so outside lockstep a frame is not
  // held up.
  if (!verifying_.valid() || verifying_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  // get() leaves verifying_ invalid, which is what lets the loop below and later InOrder calls
  // proceed. With a trophy, a score with a run and a sign-in parked, the trophy runs, the score
  // makes verifying_ valid again, and the sign-in stays parked for a later Poll.
  Later(verifying_.get());
  // The calls made meanwhile, up to the next score that is verified.
  while (!verifying_.valid() && !waiting_.empty()) {
    std::function<void()> call = std::move(waiting_.front());
    waiting_.pop_front();
    call();
  }
}

long long EmbeddedApi::DeviceAccount() {
  try {
    const long long id = storage_->DeviceAccount();
    // A remembered id whose account is no longer in the database counts as nobody signed in, as
    // does a storage failure.
    return id != 0 && storage_->FindAccountById(id) ? id : 0;
  } catch (const StorageError&) {
    return 0;
  }
}

void EmbeddedApi::SignIn(const std::string& user, const std::string& token, SignInDone done) {
  // Everything is captured by value because a parked call outlives the caller's references.
  InOrder([this, user, token, done] {
    SignedIn out;
    Status s = service_.SignIn(user, token, out);
    // Remembering the account is part of signing in: if that write fails, the player is told the
    // sign-in failed.
    if (s) {
      try {
        storage_->SetDeviceAccount(out.account);
      } catch (const StorageError& e) {
        s = Status::Error(ErrorKind::kStorageFailed, e.what());
      }
    }
    const std::string message = s ? out.user : s.message;
    const bool ok = static_cast<bool>(s);
    Later([done, ok, message] { done(ok, message); });
  });
}

void EmbeddedApi::SignOut() {
  InOrder([this] {
    try {
      storage_->SetDeviceAccount(0);
    } catch (const StorageError&) {
    }
  });
}

void EmbeddedApi::CheckSession(SessionDone done) {
  InOrder([this, done] {
    // The answer is true or empty, never false.
    std::optional<bool> answer;
    if (DeviceAccount() != 0) answer = true;
    Later([done, answer] { done(answer); });
  });
}

void EmbeddedApi::UnlockTrophy(int trophyId, Done done) {
  InOrder([this, trophyId, done] {
    const long long account = DeviceAccount();
    bool isNew = false;
    const bool ok = account != 0 && service_.UnlockTrophy(account, trophyId, isNew);
    Later([done, ok] { done(ok); });
  });
}

void EmbeddedApi::AddScore(const ScoreEntry& score, Done done) {
  InOrder([this, score, done] {
    const long long account = DeviceAccount();
    if (account == 0) return Later([done] { done(false); });
    // Returns the callback instead of running it, because this may execute on the replay thread
    // while done belongs on the game thread, in Poll.
    auto add = [this, account, score, done]() -> std::function<void()> {
      ScoreRecord best;
      bool ok = false;
      try {
        ok = static_cast<bool>(service_.AddScore(account, score, best));
      } catch (const StorageError&) {
      }
      return [done, ok] { done(ok); };
    };
    // The replay of a run takes a good part of a second: the game's frames go on meanwhile.
    if (score.run && verifies_) verifying_ = std::async(std::launch::async, std::move(add));
    else Later(add());
  });
}

void EmbeddedApi::FetchRun(long long scoreId, RunDone done) {
  InOrder([this, scoreId, done] {
    RunRecord run;
    ScoreRecord score;
    // Account 0 is passed on here rather than refused, unlike in the operations that write.
    const Status s = service_.FindRun(scoreId, DeviceAccount(), run, score);
    const bool ok = static_cast<bool>(s);
    const std::string error = ok ? std::string() : s.message;
    Later([done, ok, run, error] { done(ok, run, error); });
  });
}

void EmbeddedApi::SetData(const std::string& key, const std::string& value, bool global, Done done) {
  InOrder([this, key, value, global, done] {
    const long long account = DeviceAccount();
    const bool ok = account != 0 && service_.SetData(account, key, value, global);
    Later([done, ok] { done(ok); });
  });
}

void EmbeddedApi::Trophies(TrophiesDone done) {
  InOrder([this, done] {
    const long long account = DeviceAccount();
    std::vector<TrophyState> list;
    Status s =
        account == 0 ? Status::Error(ErrorKind::kNotSignedIn, "not signed in") : service_.Trophies(account, list);
    const bool ok = static_cast<bool>(s);
    Later([done, ok, list = std::move(list), message = s.message] { done(ok, list, message); });
  });
}

void EmbeddedApi::Board(int table, int limit, BoardDone done) {
  InOrder([this, table, limit, done] {
    Leaderboard board;
    Status s = service_.Board(table, limit, DeviceAccount(), board);
    const bool ok = static_cast<bool>(s);
    Later([done, ok, board = std::move(board), message = s.message] { done(ok, board, message); });
  });
}

void EmbeddedApi::Poll() {
  // Going first lets a replay that has just finished be answered in this same Poll.
  Catch();
  // Answers queued by answers run on the next poll, like everything else.
  std::vector<std::function<void()>> now;
  // Swapping also means a callback that pushes onto due_ cannot invalidate the loop.
  now.swap(due_);
  for (auto& d : now) d();
}

}  // namespace zk::service
