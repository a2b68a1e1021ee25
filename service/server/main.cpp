// zarnik-service: the game service as a server of its own, JSON over HTTPS on SQLite.
#include <openssl/ssl.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "service/core/pg_storage.h"
#include "service/core/sqlite_storage.h"
#include "service/server/config_file.h"
#include "service/server/http_api.h"
#include "service/server/http_server.h"
#include "service/server/timed_storage.h"
#include "service/server/tls.h"
#include "service/verify/game_verifier.h"

namespace {

// Goes to stdout for --help and to stderr after a bad option. The defaults are written out as
// plain text, so a change to the initial values in main has to be repeated here.
const char* kUsage =
    "usage: zarnik-service [--config FILE] [--db FILE|URL] [--host ADDRESS] [--port N]\n"
    "                      (--cert FILE --key FILE | --self-signed CERT_OUT)\n"
    "                      [--threads N] [--keep-alive N] [--full-sync] [--shared-budgets]\n"
    "                      [--rate N] [--rate-address N]\n"
    "                      [--new-accounts N]\n"
    "                      [--bcrypt-cost N]\n"
    "                      [--log-requests] [--allow-origin ORIGIN]...\n"
    "                      [--assets DIR] [--verify-workers N] [--verify-queue N]\n"
    "                      [--verify-cpu-seconds N] [--verify-max-minutes N] [--known-version V]...\n"
    "       zarnik-service backup FILE [--db FILE]\n"
    "  --config FILE        settings, one \"key = value\" a line with these flags' names as keys\n"
    "                       (\"port = 8443\", \"log-requests = true\"); the command line wins\n"
    "  backup FILE          copy the SQLite database to FILE while servers may be using it\n"
    "                       (a PostgreSQL database is backed up with pg_dump)\n"
    "  --db FILE|URL        the database: an SQLite file (default zarnik-service.db; made when\n"
    "                       missing), or a PostgreSQL one, postgresql://USER@HOST:PORT/DB,\n"
    "                       which several servers may share\n"
    "  --host ADDRESS       where to listen (default 127.0.0.1)\n"
    "  --port N             the port (default 8443; 0 picks a free one)\n"
    "  --cert, --key        the server's certificate chain and private key, PEM\n"
    "  --self-signed FILE   make a key and a certificate for localhost now and write the\n"
    "                       certificate to FILE (for trying the service out on one machine)\n"
    "  --threads N          workers answering requests (default: the machine's cores, at\n"
    "                       least 4); open connections waiting for a request take none\n"
    "  --keep-alive N       requests on one connection before it is closed (default 1000)\n"
    "  --full-sync          every write waits for the disk (survives power loss, slower)\n"
    "  --shared-budgets     keep the request budgets in the database, one for every server on\n"
    "                       it (always so on PostgreSQL; for several servers on one SQLite file)\n"
    "  --rate N             requests per second allowed per account (default 50)\n"
    "  --rate-address N     leaderboard reads per second without an account, per network\n"
    "                       address (default 20)\n"
    "  --new-accounts N     new accounts per hour from one network address (default 30)\n"
    "  --bcrypt-cost N      cost of new token hashes, 4 to 16 (default 10)\n"
    "  --log-requests       one JSON line per request on stderr: time, method, route, path,\n"
    "                       status, milliseconds (never a body or a header)\n"
    "  --allow-origin ORIGIN  a web page that may call the service from a browser, as the\n"
    "                       browser names it (http://localhost:8080); repeat for more.\n"
    "                       Without it no page may; the game's own client is not a page\n"
    "  --assets DIR         the game's assets, which posted runs are replayed with (default:\n"
    "                       the ones this build came from)\n"
    "  --verify-workers N   runs replayed at once (default 2)\n"
    "  --verify-queue N     runs waiting for a replay at most; past it a score is kept\n"
    "                       unverified with \"queue-full\" (default 128, at most 1000)\n"
    "  --verify-cpu-seconds N  CPU time one replay may take (default 5)\n"
    "  --verify-max-minutes N  the longest run replayed, in minutes of play (default 15)\n"
    "  --known-version V    a version of the game whose runs are replayed, besides this\n"
    "                       build's own; repeat for more\n";

// The settings a --config file may hold: the flags' names.
const std::vector<std::string> kConfigKeys = {"db",   "host",         "port",         "cert",         "key",
                                              "self-signed", "threads", "rate", "rate-address", "new-accounts",
                                              "keep-alive", "bcrypt-cost", "allow-origin", "assets",
                                              "verify-workers", "verify-queue", "verify-cpu-seconds",
                                              "verify-max-minutes", "known-version"};
// The switches that stand without a value in the option loop of main. A settings file's entries go
// through that same loop, so a name added to either list needs a branch there, or it ends as an
// unknown option.
const std::vector<std::string> kConfigFlags = {"full-sync", "shared-budgets", "log-requests"};

// Takes the whole text or nothing: "8443x" stops strtol early and is refused, and so is empty
// text. A number too large for a long comes back as the largest long, which the range check then
// refuses. `out` changes only on success.
bool ParseInt(const char* text, int lo, int hi, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// Runs in stages: gather the options, do a backup and leave if one was asked for, then build the
// verifier, storage, service, API and TLS context, and serve until a signal. It returns 2 for a
// bad command line, 1 when something fails at start or in the backup, and 0 otherwise. The objects
// refer to one another, so their order of declaration matters: locals are destroyed in reverse,
// the server before the things it uses.
int main(int argc, char** argv) {
  std::string db = "zarnik-service.db", host = "127.0.0.1", cert, key, selfSigned, backupTo;
  int newAccounts = 30;
  // hardware_concurrency may return 0 when the number of cores is unknown; the minimum of 4 covers
  // that too.
  int port = 8443, threads = static_cast<int>(std::max(4u, std::thread::hardware_concurrency())), rate = 50,
      rateAddress = 20, cost = 10, keepAlive = 1000;
  bool fullSync = false;
  zk::service::HttpOptions http;
  zk::service::VerifierOptions verifying;
  std::vector<std::string> command(argv + 1, argv + argc);
  // `backup` counts only as the first word. It and its file name are taken off, so that what
  // remains is read as ordinary options, --db among them.
  if (!command.empty() && command[0] == "backup") {
    if (command.size() < 2 || command[1].rfind("--", 0) == 0) {
      std::cerr << "zarnik-service: backup needs the file to write: zarnik-service backup FILE [--db FILE]\n";
      return 2;
    }
    backupTo = command[1];
    command.erase(command.begin(), command.begin() + 2);
  }
  // A settings file's lines come first, so that the command line has the last word.
  std::vector<std::string> args;
  // Reads every --config file in the order given and removes the pair from `command`, leaving only
  // options for the loop further down, which has no branch for --config.
  for (std::size_t i = 0; i < command.size(); ++i) {
    if (command[i] != "--config") continue;
    std::string error;
    // The missing file name is tested first, so `error` is still empty in that case and the
    // message becomes "needs a file".
    if (i + 1 >= command.size() ||
        !zk::service::ReadConfigFile(command[i + 1], kConfigKeys, kConfigFlags, args, error)) {
      std::cerr << "zarnik-service: --config: " << (error.empty() ? "needs a file" : error) << "\n";
      return 2;
    }
    command.erase(command.begin() + static_cast<long>(i), command.begin() + static_cast<long>(i) + 2);
    // The erase moved the next word into this place, so the index steps back to look at it. At
    // index 0 the unsigned value wraps round and the loop's ++i brings it back to 0.
    --i;
  }
  // For a single value the last one read wins: "port = 8443" in the file and --port 9000 on the
  // command line give 9000. Options that may be repeated, such as --allow-origin and
  // --known-version, add up instead, so the file's entries stay beside the command line's.
  args.insert(args.end(), command.begin(), command.end());
  const int count = static_cast<int>(args.size());
  for (int i = 0; i < count; ++i) {
    const std::string a = args[static_cast<std::size_t>(i)];
    // Both helpers move the loop's own `i` on to the word they take, so that it is not read as an
    // option in the next round. At the end of the list they return false, which the `ok` check
    // below reports.
    auto value = [&](std::string& out) {
      if (i + 1 >= count) return false;
      out = args[static_cast<std::size_t>(++i)];
      return true;
    };
    auto number = [&](int lo, int hi, int& out) {
      return i + 1 < count && ParseInt(args[static_cast<std::size_t>(++i)].c_str(), lo, hi, out);
    };
    bool ok = true;
    if (a == "--db") ok = value(db);
    else if (a == "--host") ok = value(host);
    else if (a == "--port") ok = number(0, 65535, port);
    else if (a == "--cert") ok = value(cert);
    else if (a == "--key") ok = value(key);
    else if (a == "--self-signed") ok = value(selfSigned);
    else if (a == "--threads") ok = number(1, 1024, threads);
    else if (a == "--rate") ok = number(1, 100000, rate);
    else if (a == "--rate-address") ok = number(1, 100000, rateAddress);
    else if (a == "--new-accounts") ok = number(1, 1000000, newAccounts);
    else if (a == "--keep-alive") ok = number(1, 100000, keepAlive);
    else if (a == "--bcrypt-cost") ok = number(4, 16, cost);
    else if (a == "--assets") ok = value(verifying.assetsDir);
    else if (a == "--verify-workers") ok = number(1, 256, verifying.workers);
    else if (a == "--verify-queue") ok = number(1, 1000, verifying.queueLimit);
    else if (a == "--verify-max-minutes") ok = number(1, 24 * 60, verifying.maxRunMinutes);
    else if (a == "--verify-cpu-seconds") {
      // The assignment happens even when the number was bad, leaving 0 there, but the `ok` check
      // ends the program before the value is used.
      int seconds = 0;
      ok = number(1, 3600, seconds);
      verifying.cpuSecondsPerRun = seconds;
    } else if (a == "--known-version") {
      std::string version;
      ok = value(version) && !version.empty();
      verifying.knownVersions.push_back(version);
    }
    else if (a == "--full-sync") fullSync = true;
    else if (a == "--shared-budgets") http.sharedBudgets = true;
    else if (a == "--log-requests") http.logRequests = true;
    else if (a == "--allow-origin") {
      std::string origin, error;
      // A missing origin gets the general message below, while one that CheckOrigin turns down is
      // reported here with its own reason.
      if (!value(origin)) ok = false;
      else if (!zk::service::CheckOrigin(origin, error)) {
        std::cerr << "zarnik-service: --allow-origin: " << error << "\n";
        return 2;
      } else {
        http.allowedOrigins.push_back(origin);
      }
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "zarnik-service: unknown option " << a << "\n" << kUsage;
      return 2;
    }
    if (!ok) {
      std::cerr << "zarnik-service: " << a << " needs a valid value\n" << kUsage;
      return 2;
    }
  }
  // This waits until all options are read, so that --db counts wherever it stands, even in a
  // settings file. A backup leaves before the certificate check and needs neither a certificate
  // nor the game's assets.
  if (!backupTo.empty()) {
    if (zk::service::PgStorage::IsAddress(db)) {
      std::cerr << "zarnik-service: backup copies SQLite files; back a PostgreSQL database up with pg_dump\n";
      return 2;
    }
    try {
      zk::service::SqliteStorage::Backup(db, backupTo);
    } catch (const std::exception& e) {
      std::cerr << "zarnik-service: " << e.what() << "\n";
      return 1;
    }
    std::cout << "zarnik-service: backed " << db << " up to " << backupTo << std::endl;
    return 0;
  }
  // Exactly one way of getting a certificate must be chosen. With neither, both sides are true;
  // with --self-signed and a full pair, both are false; equal sides are refused. A --cert without
  // its --key counts as no pair.
  if (selfSigned.empty() == (cert.empty() || key.empty())) {
    std::cerr << "zarnik-service: give either --cert and --key, or --self-signed\n" << kUsage;
    return 2;
  }

  // SIGINT and SIGTERM stop the server cleanly; they are taken by one thread of our own.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before any thread is started, since new threads inherit the mask. In a thread that
  // did not block them, SIGINT or SIGTERM would take its default action and end the process at
  // once, and sigwait below needs them blocked as well.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  // The game's assets first: a server that cannot replay runs does not start, and opens nothing.
  std::string verifyError;
  std::shared_ptr<zk::service::RunVerifier> verifier = zk::service::MakeGameRunVerifier(verifying, verifyError);
  if (!verifier) {
    std::cerr << "zarnik-service: " << verifyError << "\n";
    return 1;
  }
  std::unique_ptr<zk::service::Storage> storage;
  try {
    if (zk::service::PgStorage::IsAddress(db)) {
      // Several servers may share this database: the budgets are kept in it.
      storage = std::make_unique<zk::service::PgStorage>(db, threads + 1);
      // Set whether or not --shared-budgets was given, and before `api` is built from `http`.
      http.sharedBudgets = true;
    } else {
      storage = std::make_unique<zk::service::SqliteStorage>(db, fullSync);
    }
  } catch (const std::exception& e) {
    std::cerr << "zarnik-service: " << e.what() << "\n";
    return 1;
  }
  // One Metrics object is shared by the storage wrapper, the API and the server's connection
  // handler, so it is declared before all three and outlives them.
  zk::service::Metrics metrics;
  zk::service::TimedStorage timed(*storage, metrics);
  http.metrics = &metrics;
  // The service is given `timed` and not `storage` itself, so its storage calls go through the
  // wrapper. `storage` stays the owner and must live as long as both.
  zk::service::Service service(
      timed, {.bcryptCost = cost,
              .log = [](const std::string& what) { std::cerr << "zarnik-service: " << what << "\n"; },
              .verifier = verifier});
  http.requestsPerSecond = rate;
  // Two seconds' worth may come at once: the default rate of 50 allows a burst of 100.
  http.requestBurst = rate * 2.0;
  http.anonymousPerSecond = rateAddress;
  http.anonymousBurst = rateAddress * 2.0;
  // The hourly number becomes a rate per second: 30 an hour is about 0.0083, or one account every
  // 120 seconds. The burst is the whole hour's number, so all 30 may also come together.
  http.newAccountsPerSecond = newAccounts / 3600.0;
  http.newAccountBurst = newAccounts;
  zk::service::HttpApi api(service, http);

  std::shared_ptr<SSL_CTX> tls;
  std::string error;
  if (!selfSigned.empty()) {
    const zk::service::SelfSigned generated = zk::service::MakeSelfSigned(selfSigned, error);
    // Without a key `tls` stays null, and the check below prints the `error` of whichever step
    // failed.
    if (generated.key) tls = zk::service::MakeServerContext(generated, error);
  } else {
    tls = zk::service::MakeServerContext(cert, key, error);
  }
  if (!tls) {
    std::cerr << "zarnik-service: " << error << "\n";
    return 1;
  }
  zk::service::ServerOptions serving;
  serving.host = host;
  serving.port = port;
  serving.workers = threads;
  serving.limits = api.Limits();
  // A posted score waits for its run's replay on a worker of its own: one for each run the
  // verifier replays or holds in its queue, and two more that answer "queue-full" at once past
  // it (so that posts beyond the queue are not held either); the other requests never wait
  // behind replays.
  serving.slowRoutes = {{"POST", "/v1/scores"}};
  serving.mayWait = &zk::service::HttpApi::MayCarryRun;  // a score without a run is answered at once
  // With the defaults given in the usage text this is 2 + 128 + 2 = 132 threads, so raising
  // --verify-queue raises the thread count just as much.
  serving.slowWorkers = verifying.workers + verifying.queueLimit + 2;
  serving.requestsPerConnection = static_cast<std::size_t>(keepAlive);
  // The server gets only a raw pointer to the TLS context, and its handlers hold references to
  // `api` and `metrics`; all three are declared earlier and so outlive it. The handlers are
  // matched by position to handle, refuse and connections.
  zk::service::HttpServer server(tls.get(), serving,
                                 {[&api](const auto& req, auto& res) { api.Handle(req, res); },
                                  [&api](const auto& req, int status, const std::string& message, auto& res) {
                                    api.Refuse(req, status, message, res);
                                  },
                                  [&metrics](int delta) { metrics.Connections(delta); }});
  // `bound` is the port really in use, which with --port 0 differs from the one asked for, so it
  // is the one printed below.
  const int bound = server.Listen(error);
  if (bound <= 0) {
    std::cerr << "zarnik-service: " << error << "\n";
    return 1;
  }
  std::cout << "zarnik-service: listening on https://" << host << ":" << bound << std::endl;

  // Waits for a single signal and then asks the server to stop. Later ones stay blocked, so a
  // second Ctrl-C does not cut the shutdown short.
  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.Stop();
  });
  // Detached because a join would wait for a signal that may never come if Run returned for
  // another reason.
  stopper.detach();
  // Blocks the main thread until Stop is called, and the workers have been joined when it returns,
  // so no handler is still using `api` or `service` when the locals are destroyed.
  server.Run();
  std::cout << "zarnik-service: stopped" << std::endl;
  return 0;
}
