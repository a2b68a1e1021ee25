// A throw-away PostgreSQL cluster for the service's tests: made with initdb in a temporary
// folder (as the postgres user when the tests run as root), listening on a free loopback port
// only, stopped and removed when the test program ends. One per test program, started when
// first asked for.
#pragma once

#include <string>

namespace zk::test {

class PostgresCluster {
 public:
  // The running cluster, or null when it cannot be had; `Why()` then says why (PostgreSQL's
  // binaries are not installed, or the cluster did not start).
  static PostgresCluster* Get();
  static const std::string& Why();
  // Whether PostgreSQL's binaries are on this machine at all.
  static bool Installed();

  // The address of a database made fresh for the caller.
  std::string NewDatabase();
  // Runs plain SQL on a database of the cluster; the first column of the first row, or empty.
  std::string Query(const std::string& url, const std::string& sql);
  int Port() const { return port_; }

  ~PostgresCluster();

 private:
  PostgresCluster() = default;
  bool Start(std::string& why);
  std::string dir_, bin_, runAs_;
  int port_ = 0;
  int databases_ = 0;
  bool running_ = false;
};

}  // namespace zk::test
