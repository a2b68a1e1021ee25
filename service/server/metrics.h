// What the server counts for its operators, written in Prometheus' text format at /metrics:
// requests by route and status, their latency, the time spent in the database, the open
// connections, and the requests refused for a spent budget. Thread-safe.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace zk::service {

class Metrics {
 public:
  // The upper bounds of the latency histogram's buckets, in seconds.
  static constexpr std::array<double, 10> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1};

  // One answered request; `route` is a registered path, or "other".
  void CountRequest(const std::string& route, int status, double seconds);
  void AddDatabaseTime(double seconds);
  void Connections(int delta) { open_ += delta; }
  // A request refused because the budget `which` ("account", "sign-in", ...) was spent.
  void CountRefusal(const std::string& which);
  std::string Render() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, long long> requests_;
  std::array<long long, kBuckets.size()> buckets_{};
  long long observed_ = 0;
  double latencySum_ = 0;
  double databaseSeconds_ = 0;
  long long databaseCalls_ = 0;
  std::map<std::string, long long> refusals_;
  std::atomic<long long> open_{0};
};

}  // namespace zk::service
