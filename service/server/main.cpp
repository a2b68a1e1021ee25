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

#include "service/core/sqlite_storage.h"
#include "service/server/http_api.h"
#include "service/server/http_server.h"
#include "service/server/tls.h"

namespace {

const char* kUsage =
    "usage: zarnik-service [--db FILE] [--host ADDRESS] [--port N]\n"
    "                      (--cert FILE --key FILE | --self-signed CERT_OUT)\n"
    "                      [--threads N] [--keep-alive N] [--full-sync] [--rate N] [--rate-address N]\n"
    "                      [--new-accounts N]\n"
    "                      [--bcrypt-cost N]\n"
    "                      [--log-requests] [--allow-origin ORIGIN]...\n"
    "  --db FILE            the database (default zarnik-service.db; made when missing)\n"
    "  --host ADDRESS       where to listen (default 127.0.0.1)\n"
    "  --port N             the port (default 8443; 0 picks a free one)\n"
    "  --cert, --key        the server's certificate chain and private key, PEM\n"
    "  --self-signed FILE   make a key and a certificate for localhost now and write the\n"
    "                       certificate to FILE (for trying the service out on one machine)\n"
    "  --threads N          workers answering requests (default: the machine's cores, at\n"
    "                       least 4); open connections waiting for a request take none\n"
    "  --keep-alive N       requests on one connection before it is closed (default 1000)\n"
    "  --full-sync          every write waits for the disk (survives power loss, slower)\n"
    "  --rate N             requests per second allowed per account (default 50)\n"
    "  --rate-address N     leaderboard reads per second without an account, per network\n"
    "                       address (default 20)\n"
    "  --new-accounts N     new accounts per hour from one network address (default 30)\n"
    "  --bcrypt-cost N      cost of new token hashes, 4 to 16 (default 10)\n"
    "  --log-requests       one line per request: method, path, status\n"
    "  --allow-origin ORIGIN  a web page that may call the service from a browser, as the\n"
    "                       browser names it (http://localhost:8080); repeat for more.\n"
    "                       Without it no page may; the game's own client is not a page\n";

bool ParseInt(const char* text, int lo, int hi, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string db = "zarnik-service.db", host = "127.0.0.1", cert, key, selfSigned;
  int newAccounts = 30;
  int port = 8443, threads = static_cast<int>(std::max(4u, std::thread::hardware_concurrency())), rate = 50, rateAddress = 20, cost = 10, keepAlive = 1000;
  bool fullSync = false;
  zk::service::HttpOptions http;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    auto number = [&](int lo, int hi, int& out) { return i + 1 < argc && ParseInt(argv[++i], lo, hi, out); };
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
    else if (a == "--full-sync") fullSync = true;
    else if (a == "--log-requests") http.logRequests = true;
    else if (a == "--allow-origin") {
      std::string origin, error;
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
  if (selfSigned.empty() == (cert.empty() || key.empty())) {
    std::cerr << "zarnik-service: give either --cert and --key, or --self-signed\n" << kUsage;
    return 2;
  }

  // SIGINT and SIGTERM stop the server cleanly; they are taken by one thread of our own.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<zk::service::SqliteStorage> storage;
  try {
    storage = std::make_unique<zk::service::SqliteStorage>(db, fullSync);
  } catch (const std::exception& e) {
    std::cerr << "zarnik-service: " << e.what() << "\n";
    return 1;
  }
  zk::service::Service service(
      *storage, {.bcryptCost = cost, .log = [](const std::string& what) { std::cerr << "zarnik-service: " << what << "\n"; }});
  http.requestsPerSecond = rate;
  http.requestBurst = rate * 2.0;
  http.anonymousPerSecond = rateAddress;
  http.anonymousBurst = rateAddress * 2.0;
  http.newAccountsPerSecond = newAccounts / 3600.0;
  http.newAccountBurst = newAccounts;
  zk::service::HttpApi api(service, http);

  std::shared_ptr<SSL_CTX> tls;
  std::string error;
  if (!selfSigned.empty()) {
    const zk::service::SelfSigned generated = zk::service::MakeSelfSigned(selfSigned, error);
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
  serving.limits.maxBodyBytes = http.maxBodyBytes;
  serving.requestsPerConnection = static_cast<std::size_t>(keepAlive);
  zk::service::HttpServer server(tls.get(), serving,
                                 {[&api](const auto& req, auto& res) { api.Handle(req, res); },
                                  [&api](const auto& req, int status, const std::string& message, auto& res) {
                                    api.Refuse(req, status, message, res);
                                  },
                                  {}});
  const int bound = server.Listen(error);
  if (bound <= 0) {
    std::cerr << "zarnik-service: " << error << "\n";
    return 1;
  }
  std::cout << "zarnik-service: listening on https://" << host << ":" << bound << std::endl;

  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.Stop();
  });
  stopper.detach();
  server.Run();
  std::cout << "zarnik-service: stopped" << std::endl;
  return 0;
}
