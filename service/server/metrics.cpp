/*
 * Keeps running totals of the server's work and turns them into one text page on request. The
 * counting methods add to shared maps and sums under one mutex, and Render takes the same mutex,
 * so a page never shows a request half counted. Totals only accumulate here; nothing resets them.
 */
#include "service/server/metrics.h"

#include <cstdio>

namespace zk::service {

// Buckets are cumulative, as Prometheus expects: 0.003 s adds one to each of the eight buckets
// from 0.005 up. A 2 s request fits none and shows only in observed_, which Render prints as +Inf.
void Metrics::CountRequest(const std::string& route, int status, double seconds) {
  std::lock_guard lock(mutex_);
  ++requests_[{route, status}];
  for (std::size_t i = 0; i < kBuckets.size(); ++i)
    if (seconds <= kBuckets[i]) ++buckets_[i];
  ++observed_;
  latencySum_ += seconds;
}

void Metrics::AddDatabaseTime(double seconds) {
  std::lock_guard lock(mutex_);
  databaseSeconds_ += seconds;
  ++databaseCalls_;
}

void Metrics::CountRefusal(const std::string& which) {
  std::lock_guard lock(mutex_);
  ++refusals_[which];
}

std::string Metrics::Render() const {
  std::lock_guard lock(mutex_);
  std::string out;
  // snprintf cuts what does not fit, so a route or budget name must leave room for the rest of its
  // line and the newline.
  char line[512];
  out += "# HELP zarnik_requests_total Requests answered, by route and status.\n";
  out += "# TYPE zarnik_requests_total counter\n";
  for (const auto& [key, count] : requests_) {
    std::snprintf(line, sizeof line, "zarnik_requests_total{route=\"%s\",status=\"%d\"} %lld\n", key.first.c_str(),
                  key.second, count);
    out += line;
  }
  out += "# HELP zarnik_request_seconds Time from a whole request to its answer.\n";
  out += "# TYPE zarnik_request_seconds histogram\n";
  for (std::size_t i = 0; i < kBuckets.size(); ++i) {
    std::snprintf(line, sizeof line, "zarnik_request_seconds_bucket{le=\"%g\"} %lld\n", kBuckets[i], buckets_[i]);
    out += line;
  }
  std::snprintf(line, sizeof line,
                "zarnik_request_seconds_bucket{le=\"+Inf\"} %lld\nzarnik_request_seconds_sum %.6f\n"
                "zarnik_request_seconds_count %lld\n",
                observed_, latencySum_, observed_);
  out += line;
  out += "# HELP zarnik_database_seconds_total Time spent in the database.\n";
  out += "# TYPE zarnik_database_seconds_total counter\n";
  std::snprintf(line, sizeof line, "zarnik_database_seconds_total %.6f\n", databaseSeconds_);
  out += line;
  out += "# HELP zarnik_database_calls_total Operations asked of the database.\n";
  out += "# TYPE zarnik_database_calls_total counter\n";
  std::snprintf(line, sizeof line, "zarnik_database_calls_total %lld\n", databaseCalls_);
  out += line;
  out += "# HELP zarnik_open_connections Connections open now.\n";
  out += "# TYPE zarnik_open_connections gauge\n";
  // The gauge is atomic and changes without the mutex, so it may move while the page is being
  // built.
  std::snprintf(line, sizeof line, "zarnik_open_connections %lld\n", open_.load());
  out += line;
  out += "# HELP zarnik_rate_limited_total Requests refused for a spent budget, by budget.\n";
  out += "# TYPE zarnik_rate_limited_total counter\n";
  for (const auto& [which, count] : refusals_) {
    std::snprintf(line, sizeof line, "zarnik_rate_limited_total{budget=\"%s\"} %lld\n", which.c_str(), count);
    out += line;
  }
  return out;
}

}  // namespace zk::service
