/*
 * Starts a private PostgreSQL server for the test program and hands out databases on it. The first
 * `Get` makes the only attempt: it finds the binaries, makes a folder, runs `initdb` and then
 * `pg_ctl`, and either the cluster or the reason for its absence stays for the rest of the run.
 * Both live in function-local statics, so the destructor stops the server at program exit. `Query`
 * and `NewDatabase` open a connection for each call and keep none.
 */
#include "tests/service/postgres_cluster.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace zk::test {

namespace {
namespace fs = std::filesystem;

// The folder of initdb and pg_ctl: pg_config's, else the newest Debian installs.
std::string FindBinaries() {
  if (FILE* p = popen("pg_config --bindir 2>/dev/null", "r")) {
    char line[512] = {};
    const bool got = std::fgets(line, sizeof line, p) != nullptr;
    pclose(p);
    std::string dir = line;
    while (!dir.empty() && (dir.back() == '\n' || dir.back() == ' ')) dir.pop_back();
    // `pg_config` can be installed without the server, so its folder counts only when both
    // programs are in it.
    if (got && fs::exists(dir + "/initdb") && fs::exists(dir + "/pg_ctl")) return dir;
  }
  std::string best;
  std::error_code ec;
  // With `ec`, a missing folder gives an empty loop instead of an exception, and the result stays
  // empty.
  for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const std::string dir = e.path().string() + "/bin";
    if (fs::exists(dir + "/initdb") && fs::exists(dir + "/pg_ctl") && dir > best) best = dir;
  }
  return best;
}

// Binding to port 0 lets the system choose a free port, which `getsockname` then reads back. The
// socket is closed so that the server can bind the port itself. Returns 0 when either call fails.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(fd);
  return port;
}

// Makes one shell word of `s`, which must not contain a single quote itself.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::unique_ptr<PostgresCluster>& Shared() {
  static std::unique_ptr<PostgresCluster> cluster;
  return cluster;
}
std::string& Reason() {
  static std::string why;
  return why;
}
}  // namespace

// `tried` is set before the start, so a failure is not repeated for each test that asks. The
// cluster is shared only once it runs; a failed one is destroyed here.
PostgresCluster* PostgresCluster::Get() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::unique_ptr<PostgresCluster> c(new PostgresCluster);
    if (c->Start(Reason())) Shared() = std::move(c);
  }
  return Shared().get();
}

// Empty until a `Get` has failed.
const std::string& PostgresCluster::Why() { return Reason(); }

bool PostgresCluster::Installed() { return !FindBinaries().empty(); }

bool PostgresCluster::Start(std::string& why) {
  bin_ = FindBinaries();
  if (bin_.empty()) {
    why = "PostgreSQL's binaries (initdb, pg_ctl) are not installed; apt-get install postgresql to run these tests";
    return false;
  }
  std::string pattern = (fs::temp_directory_path() / "zarnik-pg-XXXXXX").string();
  // `mkdtemp` writes the chosen name over the X's in place. `dir_` is set only after it succeeds,
  // so the destructor removes no folder that was not made here.
  if (!mkdtemp(pattern.data())) {
    why = "cannot make a folder for the cluster";
    return false;
  }
  dir_ = pattern;
  // The server refuses to run as root: then the cluster is the postgres user's.
  if (geteuid() == 0) {
    const passwd* pw = getpwnam("postgres");
    // The folder must change hands before `initdb`, which creates `data` inside it as that user.
    if (!pw || chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      why = "running as root, and there is no postgres user to run the cluster as";
      return false;
    }
    runAs_ = "runuser -u postgres -- ";
  }
  port_ = FreePort();
  const std::string data = dir_ + "/data";
  // `trust` lets the tests connect as `postgres` without a password, as the addresses from
  // `NewDatabase` do.
  const std::string init = runAs_ + Quote(bin_ + "/initdb") + " -D " + Quote(data) +
                           " -A trust -U postgres -E UTF8 --no-sync > " + Quote(dir_ + "/initdb.log") + " 2>&1";
  if (std::system(init.c_str()) != 0) {
    why = "initdb failed (see " + dir_ + "/initdb.log)";
    return false;
  }
  // Loopback only, its socket in the cluster's folder; durability is not what these tests are
  // about (a killed service, not a killed database), so the disk is not waited for.
  const std::string start = runAs_ + Quote(bin_ + "/pg_ctl") + " -D " + Quote(data) + " -l " +
                            Quote(dir_ + "/server.log") + " -w -t 60 -o " +
                            Quote("-p " + std::to_string(port_) + " -k " + dir_ +
                                  " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=300") +
                            " start > /dev/null 2>&1";
  if (std::system(start.c_str()) != 0) {
    why = "the cluster did not start (see " + dir_ + "/server.log)";
    return false;
  }
  running_ = true;
  return true;
}

PostgresCluster::~PostgresCluster() {
  if (running_) {
    // An immediate stop skips the orderly shutdown, as the data is deleted next; `-w` holds the
    // deletion back until the server has ended.
    const std::string stop = runAs_ + Quote(bin_ + "/pg_ctl") + " -D " + Quote(dir_ + "/data") +
                             " -m immediate -w stop > /dev/null 2>&1";
    [[maybe_unused]] const int rc = std::system(stop.c_str());
  }
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

std::string PostgresCluster::Query(const std::string& url, const std::string& sql) {
  // `PQfinish` is due even when the connection failed. A failed connection, failed SQL, no rows
  // and a null value all give an empty string.
  PGconn* c = PQconnectdb(url.c_str());
  std::string out;
  if (PQstatus(c) == CONNECTION_OK) {
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) out = PQgetvalue(r, 0, 0);
    PQclear(r);
  }
  PQfinish(c);
  return out;
}

std::string PostgresCluster::NewDatabase() {
  // The process id and a counter give names such as `t4711_1` and `t4711_2`, which need no quoting
  // in SQL.
  const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  const std::string admin = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/postgres";
  PGconn* c = PQconnectdb(admin.c_str());
  PQclear(PQexec(c, ("CREATE DATABASE " + name).c_str()));
  PQfinish(c);
  return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + name;
}

}  // namespace zk::test
