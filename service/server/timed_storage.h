// A storage that times every call of the one it wraps, for the operators' database time.
#pragma once

#include <chrono>
#include <utility>

#include "service/core/storage.h"
#include "service/server/metrics.h"

namespace zk::service {

// Each override hands its arguments unchanged to the wrapped storage inside a lambda that Time
// runs, so a caller gets the same results and exceptions as without the wrapper. A new Storage
// method needs the same treatment here, or its time will be absent from the total. The wrapper
// keeps no data of its own.
class TimedStorage : public Storage {
 public:
  TimedStorage(Storage& inner, Metrics& metrics) : inner_(inner), metrics_(metrics) {}

  std::optional<AccountRecord> FindAccount(const std::string& name) override { return Time([&] { return inner_.FindAccount(name); }); }
  std::optional<AccountRecord> FindAccountById(long long id) override { return Time([&] { return inner_.FindAccountById(id); }); }
  long long CreateAccount(const std::string& name, const std::string& hash) override {
    return Time([&] { return inner_.CreateAccount(name, hash); });
  }
  void AddSession(const std::string& digest, long long account, long long expiresAt) override {
    Time([&] { inner_.AddSession(digest, account, expiresAt); });
  }
  std::optional<long long> SessionAccount(const std::string& digest, long long now) override {
    return Time([&] { return inner_.SessionAccount(digest, now); });
  }
  std::optional<AccountRecord> SessionHolder(const std::string& digest, long long now) override {
    return Time([&] { return inner_.SessionHolder(digest, now); });
  }
  void RemoveSession(const std::string& digest) override { Time([&] { inner_.RemoveSession(digest); }); }
  bool UnlockTrophy(long long account, int trophyId, long long at) override {
    return Time([&] { return inner_.UnlockTrophy(account, trophyId, at); });
  }
  std::vector<std::pair<int, long long>> Trophies(long long account) override { return Time([&] { return inner_.Trophies(account); }); }
  long long AddScore(long long account, const ScoreEntry& score, long long at, bool verified) override {
    return Time([&] { return inner_.AddScore(account, score, at, verified); });
  }
  std::vector<ScoreRecord> Top(int table, int limit, bool verifiedOnly) override {
    return Time([&] { return inner_.Top(table, limit, verifiedOnly); });
  }
  std::optional<ScoreRecord> BestOf(int table, long long account, bool verifiedOnly) override {
    return Time([&] { return inner_.BestOf(table, account, verifiedOnly); });
  }
  // `score` and `account` are results as well as the returned run: the lambda captures them by
  // reference, so the inner storage writes straight into the caller's variables.
  std::optional<RunRecord> FindRun(long long scoreId, ScoreRecord& score, long long& account) override {
    return Time([&] { return inner_.FindRun(scoreId, score, account); });
  }
  long long ScoreCount(int table, long long account) override { return Time([&] { return inner_.ScoreCount(table, account); }); }
  void SetData(long long account, const std::string& key, const std::string& value) override {
    Time([&] { inner_.SetData(account, key, value); });
  }
  std::optional<std::string> GetData(long long account, const std::string& key) override {
    return Time([&] { return inner_.GetData(account, key); });
  }
  void SetDeviceAccount(long long account) override { Time([&] { inner_.SetDeviceAccount(account); }); }
  long long DeviceAccount() override { return Time([&] { return inner_.DeviceAccount(); }); }
  bool SpendBudget(const std::string& key, double perSecond, double burst) override {
    return Time([&] { return inner_.SpendBudget(key, perSecond, burst); });
  }
  int SchemaVersion() override { return Time([&] { return inner_.SchemaVersion(); }); }
  bool Reachable() override { return Time([&] { return inner_.Reachable(); }); }

 private:
  // Runs `f` once and returns what it returns. The trailing decltype lets one template serve both
  // calls with a value and calls returning void, such as AddSession.
  template <typename F>
  auto Time(F&& f) -> decltype(f()) {
    // A local whose lifetime is the measurement: `m` is set from the braces, and `start` takes its
    // default, the moment of construction. The steady clock keeps changes of the system's time out
    // of the figure.
    struct Clock {
      Metrics& m;
      std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
      // Adding the time in the destructor counts a call that throws as well as one that returns.
      // The unit is seconds as a double, so a call of 2 ms adds 0.002.
      ~Clock() { m.AddDatabaseTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()); }
    } clock{metrics_};
    // The result is built before `clock` is destroyed, so the whole inner call lies within the
    // measured time.
    return f();
  }
  // Both are borrowed, not owned: the inner storage and the metrics must outlive this object.
  Storage& inner_;
  Metrics& metrics_;
};

}  // namespace zk::service
