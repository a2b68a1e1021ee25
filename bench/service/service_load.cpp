// Load benchmark of zarnik-service on loopback: starts the servers (each pinned to a core of
// its own) on a fresh database, signs N clients in, then lets each client post a score and read
// the leaderboard in turn for a fixed time, over HTTPS with kept-alive connections, the clients
// spread over the servers. Prints requests per second and p50/p99 latencies per kind of request.
// `--idle M` holds M more connections open (handshaken, silent) throughout; `--raw` measures
// the same database work done in one process on one core without the server; `--postgres`
// puts the servers on one database of a throw-away PostgreSQL cluster instead of an SQLite file.
//
// `--runs FILE` instead posts one score with its run (FILE, the arena bot's round) from every
// client at once, each replayed by the server, and counts the verdicts.
//
//   service_load [--clients 10,100,1000] [--seconds 5] [--instances 1] [--idle 0] [--postgres]
//                [--raw] [--threads N] [--keep-alive N] [--runs FILE [--verify-workers N] [--verify-queue N]]
#include <curl/curl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <thread>

#include "service/core/pg_storage.h"
#include "service/core/sqlite_storage.h"
#include "tests/service/postgres_cluster.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// A default Server (pid -1, port 0) means that nothing started. The callers test `port` before
// they touch `pid`, and must, because `kill` with -1 signals every process it may reach.
struct Server {
  pid_t pid = -1;
  int port = 0;
};

// `core` -1: the server may run on every core.
Server StartServer(const std::string& db, const std::string& cert, int core, int threads, int keepAlive,
                   const std::vector<std::string>& more = {}) {
  // The pipe carries the server's standard output back here, as the port is known only once the
  // server has printed its address.
  int out[2];
  if (pipe(out) != 0) return {};
  Server s;
  s.pid = fork();
  if (s.pid == 0) {
    // The affinity mask set here survives `execv`, so the server and the threads it starts stay on
    // that core. It has to happen in the child, or the bench itself would be pinned.
    if (core >= 0) {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(core, &set);
      sched_setaffinity(0, sizeof set, &set);
    }
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    const std::string th = std::to_string(threads), keep = std::to_string(keepAlive);
    // Port 0 lets the system choose a free port, which the parent reads from the printed line.
    // Cost 4 is the lowest bcrypt allows, which keeps the sign-ins of many clients short.
    std::vector<std::string> args = {ZARNIK_SERVICE_BINARY, "--port", "0", "--db", db, "--self-signed", cert,
                                     "--bcrypt-cost", "4", "--rate", "100000", "--new-accounts", "1000000",
                                     "--keep-alive", keep};
    // 0 leaves the option out, so the server falls back on its own thread count.
    if (threads > 0) args.insert(args.end(), {"--threads", th});
    args.insert(args.end(), more.begin(), more.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, so `args` must not grow or change after this
    // loop. `execv` finds the end of the list by the null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if `execv` failed. `_exit` skips the exit handlers and the stdio buffers copied
    // from the parent, which would otherwise run or print twice. The closed pipe then leaves the
    // parent with port 0.
    _exit(127);
  }
  // Without this the parent would hold a write end itself, and `fgets` would wait forever for a
  // server that died before printing.
  close(out[1]);
  FILE* f = fdopen(out[0], "r");
  char line[256] = {0};
  if (f && std::fgets(line, sizeof line, f)) {
    const char* colon = std::strrchr(line, ':');
    if (colon) s.port = std::atoi(colon + 1);
  }
  if (f) std::fclose(f);
  return s;
}

// Declared ahead because a Request points back to the Client that contains it.
struct Client;

// One request in flight and its answer. libcurl keeps plain pointers to `body`, `headers` and the
// Request itself, so none of them may move or be freed before the transfer ends.
struct Request {
  Client* client = nullptr;
  std::string body, answer;
  curl_slist* headers = nullptr;
  Clock::time_point started;
  bool score = false;
};

// One simulated player with a single easy handle, reused for all its requests. libcurl holds the
// addresses of the Client and its `req`, which is why clients live behind unique_ptr and are never
// copied.
struct Client {
  CURL* easy = nullptr;
  std::string base, cert;
  // Empty until SignInAll stores a token. Prepare sends the Authorization header only when it is
  // set.
  std::string session;
  // Requests prepared after the first measured one; its parity decides between posting and
  // reading.
  int n = 0;
  Request req;
};

// libcurl may call this several times for one answer, so the pieces are appended. Returning
// anything but the full size would abort the transfer.
std::size_t Collect(char* d, std::size_t s, std::size_t n, void* u) {
  static_cast<Request*>(u)->answer.append(d, s * n);
  return s * n;
}

// Rebuilds the client's request from nothing, as a score post or a leaderboard read. Call it only
// while the handle is outside the multi handle. Callers that need another URL, body or timeout set
// it afterwards, because the reset here wipes every earlier option.
void Prepare(Client& c, const std::string& base, const std::string& cert, bool score, int value) {
  Request& r = c.req;
  // The old list must go before the assignment below drops the only pointer to it. On the first
  // call it is null, which libcurl accepts.
  curl_slist_free_all(r.headers);
  r = Request{};
  r.client = &c;
  r.score = score;
  r.headers = curl_slist_append(nullptr, "Content-Type: application/json");
  if (!c.session.empty()) r.headers = curl_slist_append(r.headers, ("Authorization: Bearer " + c.session).c_str());
  CURL* e = c.easy;
  // A reset clears the options but not the open connections, so the next request can still use the
  // kept-alive one.
  curl_easy_reset(e);
  // The server's self-signed certificate serves as its own authority, so verification stays on.
  curl_easy_setopt(e, CURLOPT_CAINFO, cert.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headers);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &c);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  if (score) {
    r.body = json{{"table", 0}, {"value", value}, {"display", std::to_string(value)}, {"extra", "Cheating? No."}}.dump();
    // libcurl copies the URL, so a temporary string will do. It does not copy POSTFIELDS, which is
    // why the body is kept in the Request.
    curl_easy_setopt(e, CURLOPT_URL, (base + "/v1/scores").c_str());
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
  } else {
    curl_easy_setopt(e, CURLOPT_URL, (base + "/v1/leaderboard?table=0&limit=10").c_str());
  }
  // Taken last, so building the JSON and the options does not count towards the latency.
  r.started = Clock::now();
}

// Sorts the caller's vector in place and picks by rank: 10 values with p 0.5 give index 5, the
// sixth smallest. The `min` keeps p 1.0 inside the vector, and no values give 0.
double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// The processor time a process has used so far, in seconds (user and system).
double CpuSeconds(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return 0;
  char text[2048] = {};
  const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  const char* at = std::strrchr(text, ')');  // the name may hold spaces; the fields follow it
  if (!at || n == 0) return 0;
  unsigned long long user = 0, system = 0;
  // After ") ": state is field 3; utime and stime are fields 14 and 15.
  std::istringstream in(at + 2);
  std::string field;
  for (int i = 3; i <= 15 && in >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  // The fields count clock ticks: 250 user and 50 system ticks at 100 per second make 3.0 seconds.
  // They cover all threads of the process.
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The same measure for the bench itself, over all its threads, for RawWork, which has no server
// process to look at.
double OwnCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Connections that shake hands and then say nothing, held open while the clients work.
struct IdleConnections {
  // An OpenSSL client context does not verify the peer unless told to, so no certificate has to be
  // loaded here.
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  std::vector<std::pair<int, SSL*>> open;
  void Open(int port, int count) {
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<std::uint16_t>(port));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // A connection that fails here or in the handshake is skipped, so `open` may end up smaller
      // than asked. Run prints its size, not the number requested.
      if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        continue;
      }
      SSL* ssl = SSL_new(ctx);
      SSL_set_fd(ssl, fd);
      if (SSL_connect(ssl) != 1) {
        SSL_free(ssl);
        ::close(fd);
        continue;
      }
      open.emplace_back(fd, ssl);
    }
  }
  // `SSL_set_fd` leaves the socket with its owner, so `SSL_free` does not close it and each one is
  // closed by hand.
  ~IdleConnections() {
    for (auto& [fd, ssl] : open) {
      SSL_free(ssl);
      ::close(fd);
    }
    SSL_CTX_free(ctx);
  }
};

// `clients` clients spread over the servers (their addresses and certificates), each with a
// connection of its own in `multi`.
std::vector<std::unique_ptr<Client>> MakeClients(CURLM* multi, int clients, const std::vector<std::string>& bases,
                                                 const std::vector<std::string>& certs) {
  // At this limit libcurl queues a request instead of opening a further connection.
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(clients));
  std::vector<std::unique_ptr<Client>> all;
  for (int i = 0; i < clients; ++i) {
    all.push_back(std::make_unique<Client>());
    all.back()->easy = curl_easy_init();
    // Dealt out in turn: with 3 servers, client 4 gets 4 % 3 = 1, the second server. `bases` and
    // `certs` must be in the same order, so that a client trusts the certificate of the server it
    // calls.
    all.back()->base = bases[static_cast<std::size_t>(i) % bases.size()];
    all.back()->cert = certs[static_cast<std::size_t>(i) % certs.size()];
  }
  return all;
}

// Runs every client's request at once until all are answered, handing each answer to `done`;
// a client whose `done` prepared its next request (and said so) goes on with it.
void AwaitAll(CURLM* multi, std::vector<std::unique_ptr<Client>>& all,
              const std::function<bool(Client&, long, CURLcode)>& done) {
  for (auto& c : all) curl_multi_add_handle(multi, c->easy);
  // Counts clients, not requests: a client that goes on keeps its place, and only one whose `done`
  // returns false lowers it. A failed transfer also arrives as a message, so it cannot leave the
  // loop waiting.
  std::size_t pending = all.size();
  while (pending > 0) {
    int running = 0;
    curl_multi_perform(multi, &running);
    // Sleeps until a socket is active, for 10 ms at most, so the loop does not spin on the
    // processor while the servers work.
    curl_multi_poll(multi, nullptr, 0, 10, nullptr);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      Client* c = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &c);
      long status = 0;
      curl_easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &status);
      curl_multi_remove_handle(multi, m->easy_handle);
      if (done(*c, status, m->data.result)) curl_multi_add_handle(multi, c->easy);
      else --pending;
    }
  }
}

// Signs every client in at once; how many got a session.
int SignInAll(CURLM* multi, std::vector<std::unique_ptr<Client>>& all) {
  for (std::size_t i = 0; i < all.size(); ++i) {
    Client& c = *all[i];
    // Prepared as a read and then turned into a sign-in: setting POSTFIELDS makes it a POST. The
    // body has to be written after Prepare, which empties the request.
    Prepare(c, c.base, c.cert, false, 0);
    c.req.body = json{{"user", "load" + std::to_string(i)}, {"token", "token-" + std::to_string(i)}}.dump();
    curl_easy_setopt(c.easy, CURLOPT_URL, (c.base + "/v1/signin").c_str());
    curl_easy_setopt(c.easy, CURLOPT_POSTFIELDS, c.req.body.c_str());
  }
  AwaitAll(multi, all, [](Client& c, long, CURLcode) {
    // With exceptions off, a broken or empty answer parses to a discarded value that is no object.
    // That client stays without a session and is missing from the count.
    const json j = json::parse(c.req.answer, nullptr, false);
    if (j.is_object() && j.contains("session")) c.session = j["session"];
    return false;
  });
  int signedIn = 0;
  for (auto& c : all) signedIn += !c->session.empty();
  return signedIn;
}

// Measures one client count from start to finish and prints one table row. Servers, folder and
// connections are made anew for each call; a PostgreSQL database comes from the caller, and an
// empty name means an SQLite file in the folder.
void Run(int clients, double seconds, int instances, int idle, const std::string& postgresDb, int threads,
         int keepAlive) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("zarnik-load-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  const std::string db = postgresDb.empty() ? dir + "/load.db" : postgresDb;
  std::vector<Server> servers;
  std::vector<std::string> bases, certs;
  for (int i = 0; i < instances; ++i) {
    const std::string cert = dir + "/cert" + std::to_string(i) + ".pem";
    // Server `i` takes core `i`, and all of them share the one database.
    servers.push_back(StartServer(db, cert, i, threads, keepAlive));
    if (servers.back().port <= 0) {
      std::fprintf(stderr, "service_load: the server did not start\n");
      std::exit(1);
    }
    bases.push_back("https://127.0.0.1:" + std::to_string(servers.back().port));
    certs.push_back(cert);
  }
  IdleConnections held;
  // Integer division: 10 idle connections over 3 servers make 3 each, 9 in all.
  for (int i = 0; i < instances; ++i) held.Open(servers[static_cast<std::size_t>(i)].port, idle / instances);
  CURLM* multi = curl_multi_init();
  std::vector<std::unique_ptr<Client>> all = MakeClients(multi, clients, bases, certs);

  // Sign-ins first (not measured), in the same concurrent fashion.
  const int signedIn = SignInAll(multi, all);

  std::vector<double> scoreMs, boardMs;
  long errors = 0;
  double cpuBefore = 0;
  // Read after the sign-ins, so that their processor time is left out of the result.
  for (Server& server : servers) cpuBefore += CpuSeconds(server.pid);
  const Clock::time_point start = Clock::now(), end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (auto& c : all) Prepare(*c, c->base, c->cert, true, 0);
  AwaitAll(multi, all, [&](Client& c, long status, CURLcode result) {
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - c.req.started).count();
    if (result != CURLE_OK || status != 200) {
      // Only the first three failures are printed, but all are counted. A failed request adds no
      // latency, and its client carries on.
      if (++errors <= 3)
        std::fprintf(stderr, "service_load: %s (status %ld) %s\n", curl_easy_strerror(result), status,
                     c.req.answer.substr(0, 120).c_str());
    } else {
      (c.req.score ? scoreMs : boardMs).push_back(ms);
    }
    // Checked only when an answer arrives, so requests under way at the deadline are still
    // finished and counted. `elapsed` therefore runs to the last answer rather than being taken as
    // `seconds`.
    if (now >= end) return false;
    ++c.n;
    // After the opening post, n = 1 reads the board, n = 2 posts 1002, n = 3 reads again, so the
    // two kinds alternate for each client.
    Prepare(c, c.base, c.cert, c.n % 2 == 0, 1000 + c.n);
    return true;
  });
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  // Starts at minus the earlier sum: 1.5 s before and 6.0 s after give 4.5 s. The second reading
  // must come before the servers are stopped, as their /proc entries vanish with them.
  double cpu = -cpuBefore;
  for (Server& server : servers) cpu += CpuSeconds(server.pid);
  for (auto& c : all) {
    curl_slist_free_all(c->req.headers);
    curl_easy_cleanup(c->easy);
  }
  curl_multi_cleanup(multi);
  for (Server& server : servers) {
    // Waiting for the exit reaps the process and makes sure the server is done with its files
    // before the folder is removed.
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
  }
  std::filesystem::remove_all(dir);

  const double total = static_cast<double>(scoreMs.size() + boardMs.size());
  std::printf("| %s | %d | %d | %d | %d | %.0f | %.0f | %.0f | %.1f | %.1f | %.1f | %.1f | %ld |\n", postgresDb.empty() ? "SQLite" : "PostgreSQL", instances, clients,
              static_cast<int>(held.open.size()), signedIn, total / elapsed, cpu > 0 ? total / cpu : 0,
              static_cast<double>(scoreMs.size()) / elapsed, Percentile(scoreMs, 0.5), Percentile(scoreMs, 0.99),
              Percentile(boardMs, 0.5), Percentile(boardMs, 0.99), errors);
  std::fflush(stdout);
}

// Every client posts the arena bot's round with its run at once (seed 2, the 4615 points it
// reaches); the server replays each. The verdicts, the time until the last answer, the server's
// processor time, and the boards afterwards.
void RunVerifications(int clients, const std::string& runFile, int workers, int queue, int threads) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("zarnik-runs-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  const std::string cert = dir + "/cert.pem";
  Server server = StartServer(dir + "/runs.db", cert, -1, threads, 1000,
                              {"--verify-workers", std::to_string(workers), "--verify-queue", std::to_string(queue)});
  if (server.port <= 0) {
    std::fprintf(stderr, "service_load: the server did not start\n");
    std::exit(1);
  }
  const std::string base = "https://127.0.0.1:" + std::to_string(server.port);
  std::ifstream in(runFile, std::ios::binary);
  std::stringstream input;
  input << in.rdbuf();
  std::ifstream gameFile(std::string(ZARNIK_ASSETS_DIR) + "/game.json");
  const json game = json::parse(gameFile, nullptr, false);
  // One body serves all clients. libcurl only points to it, so it must outlive the AwaitAll below.
  // The version comes from the game's own game.json and is empty if that cannot be parsed.
  const std::string body = json{{"table", 0}, {"value", 4615}, {"display", "4615"}, {"extra", "Cheating? No."},
                                {"run", {{"input", input.str()}, {"seed", 2}, {"scene", "ScoreMode"},
                                         {"version", game.is_object() ? game.value("version", "") : ""}}}}
                               .dump();
  CURLM* multi = curl_multi_init();
  std::vector<std::unique_ptr<Client>> all = MakeClients(multi, clients, {base}, {cert});
  const int signedIn = SignInAll(multi, all);
  for (auto& c : all) {
    // Prepare fills in a small score body of its own; the next lines put the shared one with the
    // run in its place.
    Prepare(*c, base, cert, true, 0);
    curl_easy_setopt(c->easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c->easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    // Replaces the 60 seconds set by Prepare, so it has to follow that call.
    curl_easy_setopt(c->easy, CURLOPT_TIMEOUT, 600L);
  }
  std::map<std::string, int> verdicts;
  int answered = 0, errors = 0;
  const double cpuBefore = CpuSeconds(server.pid);
  const Clock::time_point start = Clock::now();
  AwaitAll(multi, all, [&](Client& c, long status, CURLcode result) {
    const json j = json::parse(c.req.answer, nullptr, false);
    if (result != CURLE_OK || status != 200 || !j.is_object()) {
      if (++errors <= 3) std::fprintf(stderr, "service_load: status %ld %s\n", status, c.req.answer.substr(0, 120).c_str());
      return false;
    }
    ++answered;
    // An answer without a verdict is counted under the empty name. The map keeps the names sorted,
    // so rows list them in the same order.
    ++verdicts[j.value("verdict", "")];
    return false;
  });
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = CpuSeconds(server.pid) - cpuBefore;
  // The boards afterwards, read by the first client.
  std::size_t shown = 0, kept = 0;
  // The first pass reads the default board into `shown`, the second adds "&all=1" and fills
  // `kept`.
  for (const char* query : {"", "&all=1"}) {
    std::vector<std::unique_ptr<Client>> one;
    // AwaitAll runs a whole vector, so the first client moves into a vector of one. It must move
    // back afterwards, or the cleanup loop would dereference a null pointer.
    one.push_back(std::move(all[0]));
    Prepare(*one[0], base, cert, false, 0);
    curl_easy_setopt(one[0]->easy, CURLOPT_URL, (base + "/v1/leaderboard?table=0&limit=100" + query).c_str());
    AwaitAll(multi, one, [&](Client& c, long, CURLcode) {
      const json j = json::parse(c.req.answer, nullptr, false);
      (*query ? kept : shown) = j.is_object() && j["top"].is_array() ? j["top"].size() : 0;
      return false;
    });
    all[0] = std::move(one[0]);
  }
  for (auto& c : all) {
    curl_slist_free_all(c->req.headers);
    curl_easy_cleanup(c->easy);
  }
  curl_multi_cleanup(multi);
  kill(server.pid, SIGTERM);
  waitpid(server.pid, nullptr, 0);
  std::filesystem::remove_all(dir);
  std::string counts;
  for (const auto& [verdict, n] : verdicts) counts += (counts.empty() ? "" : ", ") + verdict + " " + std::to_string(n);
  std::printf("| %d | %d | %d | %d | %d | %s | %d | %.2f | %.2f | %.3f | %zu | %zu |\n", clients, workers, queue,
              signedIn, answered, counts.c_str(), errors, elapsed, cpu, answered ? cpu / answered : 0, shown, kept);
  std::fflush(stdout);
}

// The same database work as a run of the bench, without the server: `clients` threads pinned
// to one core, each signing in once and then posting a score (with its best and rank) and
// reading the top 10 (with its own best and rank) in turn. Requests per second.
double RawWork(int clients, double seconds, const std::string& postgresDb, double& cpu) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("zarnik-raw-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  std::unique_ptr<zk::service::Storage> storage;
  if (postgresDb.empty()) storage = std::make_unique<zk::service::SqliteStorage>(dir + "/raw.db");
  else storage = std::make_unique<zk::service::PgStorage>(postgresDb, 8);
  std::vector<long long> accounts;
  // The accounts exist before the clocks start, so creating them is not measured.
  for (int i = 0; i < clients; ++i) accounts.push_back(storage->CreateAccount("raw" + std::to_string(i), "hash"));
  std::atomic<long long> done{0};
  const double cpuBefore = OwnCpuSeconds();
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::vector<std::thread> workers;
  for (int i = 0; i < clients; ++i)
    workers.emplace_back([&, i] {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(0, &set);
      // 0 means the calling thread, so only the workers are pinned and the main thread keeps its
      // mask for later rounds.
      sched_setaffinity(0, sizeof set, &set);
      // The deadline is checked before each turn, so a turn already begun is completed and
      // counted.
      for (int n = 0; Clock::now() < end; ++n) {
        if (n % 2 == 0) {
          storage->AddScore(accounts[static_cast<std::size_t>(i)], {0, 1000 + n, std::to_string(1000 + n), "Cheating? No."},
                            n, false);
          storage->BestOf(0, accounts[static_cast<std::size_t>(i)], false);
        } else {
          storage->Top(0, 10, false);
          storage->BestOf(0, accounts[static_cast<std::size_t>(i)], false);
        }
        ++done;
      }
    });
  for (std::thread& t : workers) t.join();
  // Read after the joins, so the work of every thread is included.
  cpu = OwnCpuSeconds() - cpuBefore;
  // The storage is destroyed before the folder that holds its file is removed.
  storage.reset();
  std::filesystem::remove_all(dir);
  return static_cast<double>(done) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> levels = {10, 100, 1000};
  double seconds = 5;
  int instances = 1, idle = 0, threads = 0, keepAlive = 1000;
  bool postgres = false, raw = false;
  std::string runFile;
  int verifyWorkers = 4, verifyQueue = 128;
  for (int i = 1; i < argc; ++i) {
    // `v` is the next argument, or empty at the end of the line. The two flags `continue` before
    // the `++i` below, so they do not swallow an argument; a missing number reads as 0 and is
    // raised to the lower limit.
    const std::string a = argv[i], v = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--postgres") {
      postgres = true;
      continue;
    }
    if (a == "--raw") {
      raw = true;
      continue;
    }
    ++i;
    if (a == "--clients") {
      levels.clear();
      std::stringstream in(v);
      std::string item;
      while (std::getline(in, item, ',')) levels.push_back(std::max(1, std::min(2000, std::atoi(item.c_str()))));
    } else if (a == "--seconds") seconds = std::max(1.0, std::min(60.0, std::atof(v.c_str())));
    else if (a == "--instances") instances = std::max(1, std::min(8, std::atoi(v.c_str())));
    else if (a == "--idle") idle = std::max(0, std::min(5000, std::atoi(v.c_str())));
    else if (a == "--threads") threads = std::max(1, std::atoi(v.c_str()));
    else if (a == "--keep-alive") keepAlive = std::max(1, std::atoi(v.c_str()));
    else if (a == "--runs") runFile = v;
    else if (a == "--verify-workers") verifyWorkers = std::max(1, std::min(64, std::atoi(v.c_str())));
    else if (a == "--verify-queue") verifyQueue = std::max(1, std::min(10000, std::atoi(v.c_str())));
  }
  // Writing to a connection the other side has closed should return an error, not end the bench.
  // An ignored signal stays ignored across `execv`, so the servers inherit this.
  signal(SIGPIPE, SIG_IGN);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  zk::test::PostgresCluster* cluster = nullptr;
  // The cluster is asked for only with `--postgres`. Otherwise the pointer stays null, and the
  // calls below pass an empty name, which selects SQLite.
  if (postgres && !(cluster = zk::test::PostgresCluster::Get())) {
    std::fprintf(stderr, "service_load: %s\n", zk::test::PostgresCluster::Why().c_str());
    return 1;
  }
  // Takes precedence over `--raw`, and uses an SQLite file even when `--postgres` is given.
  if (!runFile.empty()) {
    std::printf("| clients | replay workers | queue limit | signed in | answered | verdicts | errors | seconds to the last "
                "answer | server CPU s | server CPU s per run | default board | whole board |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int n : levels) RunVerifications(n, runFile, verifyWorkers, verifyQueue, threads);
    return 0;
  }
  if (raw) {
    std::printf("| store | clients | database work alone, requests/s | requests per CPU second |\n|---|---|---|---|\n");
    for (int n : levels) {
      double cpu = 0;
      // A new database per client count keeps the rows of one round from slowing the next.
      const double rate = RawWork(n, seconds, cluster ? cluster->NewDatabase() : "", cpu);
      // `rate` was divided by `seconds`, so multiplying gives back the number of operations: 2000
      // per second over 5 s is 10000, and with 4 CPU seconds that prints 2500.
      std::printf("| %s | %d | %.0f | %.0f |\n", postgres ? "PostgreSQL" : "SQLite", n, rate,
                  cpu > 0 ? rate * seconds / cpu : 0);
    }
    return 0;
  }
  std::printf("| store | servers | clients | idle connections | signed in | requests/s | requests per server CPU second | "
              "score posts/s | score p50 ms | score p99 ms | board p50 ms | board p99 ms | errors |\n"
              "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (int n : levels) Run(n, seconds, instances, idle, cluster ? cluster->NewDatabase() : "", threads, keepAlive);
  return 0;
}
