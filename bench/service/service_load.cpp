// Load benchmark of zarnik-service on loopback: starts the server (pinned to the first core
// unless told otherwise) on a fresh database, signs N clients in, then lets each client post a
// score and read the leaderboard in turn for a fixed time, over HTTPS with kept-alive
// connections. Prints requests per second and p50/p99 latencies per kind of request.
//
//   service_load [--clients 10,100,1000] [--seconds 5] [--server-cores 1] [--threads N] [--keep-alive N]
#include <curl/curl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Each load level gets its own server process and its own directory, and both are gone before the
// next level starts. StartServer hands back the port, Run builds the clients around a single curl
// multi handle, and one thread drives every transfer. Prepare must fill a client's request before
// its handle joins the multi handle; when the transfer ends, the private pointer set there leads
// from the curl handle back to the client. Sessions gathered in the sign-in round are sent by all
// later requests of that client.
struct Server {
  pid_t pid = -1;
  int port = 0;
};

// Returns port 0 when the pipe fails, the server cannot be run, or its first output line holds no
// colon with a number after it. Reading that line also serves as the wait for the server to come
// up.
Server StartServer(const std::string& dir, int cores, int threads, int keepAlive) {
  int out[2];
  if (pipe(out) != 0) return {};
  Server s;
  s.pid = fork();
  if (s.pid == 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c = 0; c < cores; ++c) CPU_SET(c, &set);
    // Affinity survives exec, so setting it in the child binds the server and leaves the load
    // generator unpinned.
    sched_setaffinity(0, sizeof set, &set);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    const std::string db = dir + "/load.db", cert = dir + "/cert.pem", th = std::to_string(threads),
                      keep = std::to_string(keepAlive);
    // Port 0 lets the system choose a free port, which is why the number has to be read back from
    // the output.
    execl(ZARNIK_SERVICE_BINARY, ZARNIK_SERVICE_BINARY, "--port", "0", "--db", db.c_str(), "--self-signed",
          cert.c_str(), "--bcrypt-cost", "4", "--rate", "100000", "--threads", th.c_str(), "--keep-alive", keep.c_str(), nullptr);
    // Reached only if execl failed. Unlike exit, _exit does not flush the copy of the parent's
    // stdio buffer, which may still hold the table heading and would print it twice.
    _exit(127);
  }
  // With this copy of the write end open, fgets would never see end of file if the child died
  // without printing.
  close(out[1]);
  FILE* f = fdopen(out[0], "r");
  char line[256] = {0};
  if (f && std::fgets(line, sizeof line, f)) {
    // The last colon counts: a line ending in ":40123" gives 40123, whatever colons come before
    // it.
    const char* colon = std::strrchr(line, ':');
    if (colon) s.port = std::atoi(colon + 1);
  }
  if (f) std::fclose(f);
  return s;
}

struct Client;

// Curl keeps plain pointers to the body and the header list, so both live here until the transfer
// is over.
struct Request {
  Client* client = nullptr;
  std::string body, answer;
  curl_slist* headers = nullptr;
  Clock::time_point started;
  bool score = false;
};

// Held through unique_ptr in Run, so the addresses given to curl stay valid. The count n goes up
// each time a finished measured request is followed by another.
struct Client {
  CURL* easy = nullptr;
  std::string session;
  int n = 0;
  Request req;
};

// An answer may arrive in several pieces, hence the append. Returning anything but the full size
// would make curl abort the transfer.
std::size_t Collect(char* d, std::size_t s, std::size_t n, void* u) {
  static_cast<Request*>(u)->answer.append(d, s * n);
  return s * n;
}

// The handle must be outside the multi handle here, since the old headers, body and answer are
// dropped. The value matters only for a score.
void Prepare(Client& c, const std::string& base, const std::string& cert, bool score, int value) {
  Request& r = c.req;
  curl_slist_free_all(r.headers);
  r = Request{};
  r.client = &c;
  r.score = score;
  r.headers = curl_slist_append(nullptr, "Content-Type: application/json");
  if (!c.session.empty()) r.headers = curl_slist_append(r.headers, ("Authorization: Bearer " + c.session).c_str());
  CURL* e = c.easy;
  // A reset clears the options but keeps live connections, so keep-alive still works between
  // requests.
  curl_easy_reset(e);
  curl_easy_setopt(e, CURLOPT_CAINFO, cert.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headers);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &c);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  if (score) {
    r.body = json{{"table", 0}, {"value", value}, {"display", std::to_string(value)}, {"extra", "Cheating? No."}}.dump();
    curl_easy_setopt(e, CURLOPT_URL, (base + "/v1/scores").c_str());
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
  } else {
    curl_easy_setopt(e, CURLOPT_URL, (base + "/v1/leaderboard?table=0&limit=10").c_str());
  }
  // Taken before the handle is added, so the latency includes any wait for a connection and the
  // TLS handshake.
  r.started = Clock::now();
}

// Sorts the caller's vector in place. With 10 samples, 0.5 picks index 5 and 0.99 picks index 9,
// the largest; the cap keeps the index in range.
double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void Run(int clients, double seconds, int cores, int threads, int keepAlive) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("zarnik-load-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  Server server = StartServer(dir, cores, threads, keepAlive);
  if (server.port <= 0) {
    std::fprintf(stderr, "service_load: the server did not start\n");
    std::exit(1);
  }
  const std::string base = "https://127.0.0.1:" + std::to_string(server.port), cert = dir + "/cert.pem";
  CURLM* multi = curl_multi_init();
  curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(clients));
  std::vector<std::unique_ptr<Client>> all;
  for (int i = 0; i < clients; ++i) {
    all.push_back(std::make_unique<Client>());
    all.back()->easy = curl_easy_init();
  }

  // Sign-ins first (not measured), in the same concurrent fashion.
  for (int i = 0; i < clients; ++i) {
    Client& c = *all[i];
    // Prepared as a leaderboard read, then turned into a sign-in: the URL is replaced, and setting
    // post fields makes it a POST.
    Prepare(c, base, cert, false, 0);
    c.req.body = json{{"user", "load" + std::to_string(i)}, {"token", "token-" + std::to_string(i)}}.dump();
    curl_easy_setopt(c.easy, CURLOPT_URL, (base + "/v1/signin").c_str());
    curl_easy_setopt(c.easy, CURLOPT_POSTFIELDS, c.req.body.c_str());
    curl_multi_add_handle(multi, c.easy);
  }
  int pending = clients;
  while (pending > 0) {
    int running = 0;
    curl_multi_perform(multi, &running);
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      Client* c = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &c);
      // Parsing without exceptions turns a bad answer into a non-object, so the session stays
      // empty and the client goes on without an Authorization header.
      const json j = json::parse(c->req.answer, nullptr, false);
      if (j.is_object() && j.contains("session")) c->session = j["session"];
      curl_multi_remove_handle(multi, m->easy_handle);
      --pending;
    }
  }
  int signedIn = 0;
  for (auto& c : all) signedIn += !c->session.empty();

  std::vector<double> scoreMs, boardMs;
  long errors = 0;
  const Clock::time_point start = Clock::now(), end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (auto& c : all) {
    Prepare(*c, base, cert, true, 0);
    curl_multi_add_handle(multi, c->easy);
  }
  int active = clients;
  while (active > 0) {
    int running = 0;
    curl_multi_perform(multi, &running);
    curl_multi_poll(multi, nullptr, 0, 10, nullptr);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      Client* c = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &c);
      long status = 0;
      curl_easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &status);
      const Clock::time_point now = Clock::now();
      const double ms = std::chrono::duration<double, std::milli>(now - c->req.started).count();
      // Failed requests count as errors only, outside the latencies and rates, and the first three
      // are printed.
      if (m->data.result != CURLE_OK || status != 200) {
        if (++errors <= 3)
          std::fprintf(stderr, "service_load: %s (status %ld) %s\n", curl_easy_strerror(m->data.result), status,
                       c->req.answer.substr(0, 120).c_str());
      }
      else (c->req.score ? scoreMs : boardMs).push_back(ms);
      // Removal invalidates the message, so its result is read above; it also has to come before
      // the handle is prepared again.
      curl_multi_remove_handle(multi, m->easy_handle);
      // Requests in flight at the deadline are still awaited and counted, so the rates divide by
      // the real elapsed time.
      if (now >= end) {
        --active;
        continue;
      }
      ++c->n;
      // The opening request is a score; n = 1 then reads the board, and n = 2 posts 1002.
      Prepare(*c, base, cert, c->n % 2 == 0, 1000 + c->n);
      curl_multi_add_handle(multi, c->easy);
    }
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& c : all) {
    curl_slist_free_all(c->req.headers);
    curl_easy_cleanup(c->easy);
  }
  curl_multi_cleanup(multi);
  kill(server.pid, SIGTERM);
  // Waiting reaps the child and ensures it has ended before its database directory is deleted.
  waitpid(server.pid, nullptr, 0);
  std::filesystem::remove_all(dir);

  const double total = static_cast<double>(scoreMs.size() + boardMs.size());
  std::printf("| %d | %d | %.0f | %.0f | %.1f | %.1f | %.1f | %.1f | %ld |\n", clients, signedIn, total / elapsed,
              static_cast<double>(scoreMs.size()) / elapsed, Percentile(scoreMs, 0.5), Percentile(scoreMs, 0.99),
              Percentile(boardMs, 0.5), Percentile(boardMs, 0.99), errors);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> levels = {10, 100, 1000};
  double seconds = 5;
  int cores = 1, threads = 0, keepAlive = 1000;
  // Options are read in pairs: a last option without a value is ignored, and an unknown one is
  // skipped with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--clients") {
      levels.clear();
      // Entries are clamped to 1 through 2000, so "10,abc,5000" gives 10, 1 and 2000.
      std::stringstream in(v);
      std::string item;
      while (std::getline(in, item, ',')) levels.push_back(std::max(1, std::min(2000, std::atoi(item.c_str()))));
    } else if (a == "--seconds") seconds = std::max(1.0, std::min(60.0, std::atof(v.c_str())));
    else if (a == "--server-cores") cores = std::max(1, std::atoi(v.c_str()));
    else if (a == "--threads") threads = std::max(1, std::atoi(v.c_str()));
    else if (a == "--keep-alive") keepAlive = std::max(1, std::atoi(v.c_str()));
  }
  // Writing to a connection the server has closed would otherwise kill the process. Exec keeps an
  // ignored signal ignored, so the server starts with this setting too.
  signal(SIGPIPE, SIG_IGN);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::printf("| clients | signed in | requests/s | score posts/s | score p50 ms | score p99 ms | board p50 ms | "
              "board p99 ms | errors |\n|---|---|---|---|---|---|---|---|---|\n");
  // By default one worker per client (plus a few), as a deployment sized for its players would run.
  for (int n : levels) Run(n, seconds, cores, threads > 0 ? threads : n + 16, keepAlive);
  return 0;
}
