#include "service/device/embedded_api.h"

#include <filesystem>

namespace zk::service {

std::string EmbeddedDatabasePath(const std::string& dataDir) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  return (std::filesystem::path(dataDir) / "service.db").string();
}

EmbeddedApi::EmbeddedApi(const std::string& dataDir, ServiceOptions options)
    : storage_(EmbeddedDatabasePath(dataDir)), service_(storage_, options) {}

long long EmbeddedApi::DeviceAccount() {
  try {
    const long long id = storage_.DeviceAccount();
    return id != 0 && storage_.FindAccountById(id) ? id : 0;
  } catch (const StorageError&) {
    return 0;
  }
}

void EmbeddedApi::SignIn(const std::string& user, const std::string& token, SignInDone done) {
  SignedIn out;
  Status s = service_.SignIn(user, token, out);
  if (s) {
    try {
      storage_.SetDeviceAccount(out.account);
    } catch (const StorageError& e) {
      s = Status::Error(ErrorKind::kStorageFailed, e.what());
    }
  }
  const std::string message = s ? out.user : s.message;
  const bool ok = static_cast<bool>(s);
  Later([done, ok, message] { done(ok, message); });
}

void EmbeddedApi::SignOut() {
  try {
    storage_.SetDeviceAccount(0);
  } catch (const StorageError&) {
  }
}

void EmbeddedApi::CheckSession(SessionDone done) {
  std::optional<bool> answer;
  if (DeviceAccount() != 0) answer = true;
  Later([done, answer] { done(answer); });
}

void EmbeddedApi::UnlockTrophy(int trophyId, Done done) {
  const long long account = DeviceAccount();
  bool isNew = false;
  const bool ok = account != 0 && service_.UnlockTrophy(account, trophyId, isNew);
  Later([done, ok] { done(ok); });
}

void EmbeddedApi::AddScore(const ScoreEntry& score, Done done) {
  const long long account = DeviceAccount();
  ScoreRecord best;
  const bool ok = account != 0 && service_.AddScore(account, score, best);
  Later([done, ok] { done(ok); });
}

void EmbeddedApi::SetData(const std::string& key, const std::string& value, bool global, Done done) {
  const long long account = DeviceAccount();
  const bool ok = account != 0 && service_.SetData(account, key, value, global);
  Later([done, ok] { done(ok); });
}

void EmbeddedApi::Trophies(TrophiesDone done) {
  const long long account = DeviceAccount();
  std::vector<TrophyState> list;
  Status s = account == 0 ? Status::Error(ErrorKind::kNotSignedIn, "not signed in") : service_.Trophies(account, list);
  const bool ok = static_cast<bool>(s);
  Later([done, ok, list = std::move(list), message = s.message] { done(ok, list, message); });
}

void EmbeddedApi::Board(int table, int limit, BoardDone done) {
  Leaderboard board;
  Status s = service_.Board(table, limit, DeviceAccount(), board);
  const bool ok = static_cast<bool>(s);
  Later([done, ok, board = std::move(board), message = s.message] { done(ok, board, message); });
}

void EmbeddedApi::Poll() {
  // Answers queued by answers run on the next poll, like everything else.
  std::vector<std::function<void()>> now;
  now.swap(due_);
  for (auto& d : now) d();
}

}  // namespace zk::service
