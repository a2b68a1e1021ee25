// The event loop on epoll (edge-triggered) with non-blocking TLS, and the worker pool it feeds.
#include "service/server/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zk::service {

namespace {
using Clock = std::chrono::steady_clock;

Clock::time_point After(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// A connection goes from the handshake to reading, working and writing, then back to reading for
// the next request. A refused request goes from reading straight to writing.
enum class State { kHandshake, kReading, kWorking, kWriting };

// Belongs to the loop's thread alone: workers know a connection only by its id, so these fields
// need no lock.
struct Connection {
  std::uint64_t id = 0;
  int fd = -1;
  SSL* ssl = nullptr;
  State state = State::kHandshake;
  RequestReader reader;
  std::string out;
  // How much of `out` has been sent; the rest goes when the socket takes more.
  std::size_t outAt = 0;
  bool closeAfter = false;
  bool requestBegun = false;   // the request being read has its first bytes in
  Clock::time_point deadline;
  std::size_t served = 0;
  std::string peer;
};

// The request is moved in whole, so a worker shares nothing with the connection while it runs.
struct Job {
  std::uint64_t connection;
  HttpRequest request;
  bool close;
  bool head;
};

struct Done {
  std::uint64_t connection;
  std::string bytes;
  bool close;
};
}  // namespace

// The state shared by the loop's thread and the workers. The connection maps are the loop's own,
// jobsMutex guards both job queues, doneMutex guards the finished answers, and `stopping` is
// atomic. Requests go out through a queue and come back through `done`, with the eventfd waking
// the loop.
struct HttpServer::Loop {
  SSL_CTX* tls;
  ServerOptions options;
  ServerHandlers handlers;
  int listenFd = -1, epollFd = -1, wakeFd = -1;
  std::atomic<bool> stopping{false};
  // Ids count up, whereas the system hands out a closed descriptor's number again; an answer
  // looked up by id cannot reach a newer connection.
  std::uint64_t nextId = 1;
  std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections;
  std::unordered_map<int, std::uint64_t> byFd;

  std::mutex jobsMutex;
  std::condition_variable jobsReady, slowJobsReady;
  std::deque<Job> jobs, slowJobs;  // the slow routes' requests, for their own workers
  std::mutex doneMutex;
  std::vector<Done> done;
  std::vector<std::thread> workers;

  // Adds one to the eventfd's counter, so several wakes before the loop reads it become one. It
  // may be called from any thread.
  void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
  }

  // Destroys the connection, so no caller may use `c` afterwards. The descriptor leaves epoll and
  // byFd while `c` still exists, and the id is copied because erasing frees the object that holds
  // it.
  void Close(Connection& c) {
    const std::uint64_t id = c.id;
    epoll_ctl(epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
    if (c.ssl) {
      // OpenSSL does not allow a shutdown during the handshake.
      if (c.state != State::kHandshake) SSL_shutdown(c.ssl);  // a courtesy; never waited for
      SSL_free(c.ssl);
    }
    ::close(c.fd);
    byFd.erase(c.fd);
    connections.erase(id);
    if (handlers.connections) handlers.connections(-1);
  }

  void Accept() {
    for (;;) {
      sockaddr_storage addr{};
      socklen_t len = sizeof addr;
      const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;  // EAGAIN, or a connection that went before it was taken
      // Over the cap, the connection is still taken and then closed; left in the backlog, it would
      // keep the listening socket ready and the loop awake.
      if (connections.size() >= options.maxConnections) {
        ::close(fd);
        continue;
      }
      const int yes = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      auto c = std::make_unique<Connection>();
      c->id = nextId++;
      c->fd = fd;
      c->reader = RequestReader(options.limits);
      c->ssl = SSL_new(tls);
      if (!c->ssl) {
        ::close(fd);
        continue;
      }
      // SSL_set_fd leaves the descriptor with the caller, which is why SSL_free is followed by a
      // close of its own wherever a connection ends.
      SSL_set_fd(c->ssl, fd);
      SSL_set_accept_state(c->ssl);
      char text[INET6_ADDRSTRLEN] = {};
      if (addr.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&addr)->sin_addr, text, sizeof text);
      else if (addr.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&addr)->sin6_addr, text, sizeof text);
      c->peer = text;
      c->deadline = After(options.handshakeSeconds);
      // Edge-triggered for both directions, once: whatever a connection waits for, the next
      // change wakes it, and no request costs a change of interest.
      epoll_event ev{};
      ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
      ev.data.fd = fd;
      if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
        SSL_free(c->ssl);
        ::close(fd);
        continue;
      }
      byFd[fd] = c->id;
      // The object lives on the heap, so the reference stays good when its owner moves into the
      // map. Advance may close the connection, so it comes last.
      Connection& ref = *c;
      connections.emplace(c->id, std::move(c));
      if (handlers.connections) handlers.connections(+1);
      Advance(ref);
    }
  }

  // What a failed TLS call asks for: the events to wait for, or 0 when the connection is done.
  static unsigned Want(SSL* ssl, int rc) {
    // SSL_get_error also looks at the thread's error queue, which all connections here share. It
    // is cleared on failure so that one connection's error is not taken for another's.
    switch (SSL_get_error(ssl, rc)) {
      case SSL_ERROR_WANT_READ: return EPOLLIN;
      case SSL_ERROR_WANT_WRITE: return EPOLLOUT;
      default: ERR_clear_error(); return 0;
    }
  }

  // Moves the connection on as far as it can go without waiting. False when it was closed.
  bool Advance(Connection& c) {
    // Goes on until TLS would have to wait. With edge-triggered events, stopping earlier could
    // leave bytes behind that no new event announces.
    for (;;) {
      switch (c.state) {
        case State::kHandshake: {
          const int rc = SSL_do_handshake(c.ssl);
          if (rc == 1) {
            c.state = State::kReading;
            c.deadline = After(options.requestSeconds);
            continue;
          }
          const unsigned want = Want(c.ssl, rc);
          if (!want) return Close(c), false;
          return true;
        }
        case State::kReading: {
          HttpRequest request;
          // The reader is asked before the socket, since a pipelined request may already be in its
          // buffer from an earlier read.
          const RequestReader::Result r = c.reader.Next(request);
          if (r == RequestReader::Result::kRequest) {
            ++c.served;
            // With a limit of 100 requests, the hundredth answer closes the connection.
            const bool close = !c.reader.KeepAlive() || c.served >= options.requestsPerConnection;
            request.remoteAddress = c.peer;
            const bool head = request.method == "HEAD";
            c.state = State::kWorking;
            // Both this and `head` are worked out before the request is moved into the job.
            const bool slow = Slow(request);
            {
              std::lock_guard lock(jobsMutex);
              (slow ? slowJobs : jobs).push_back({c.id, std::move(request), close, head});
            }
            (slow ? slowJobsReady : jobsReady).notify_one();
            return true;
          }
          if (r == RequestReader::Result::kRefused) {
            request.remoteAddress = c.peer;
            HttpResponse res;
            // This runs on the loop's thread, so the handler must not block. The connection is
            // closed after the answer, because where the next request would begin is no longer
            // known.
            handlers.refuse(request, c.reader.RefusedStatus(), c.reader.RefusedMessage(), res);
            StartWriting(c, WriteResponse(res, true), true);
            continue;
          }
          // The first bytes replace the idle deadline with the request's own. The flag makes this
          // happen once per request, so bytes that trickle in do not keep extending it.
          if (c.reader.Started() && !c.requestBegun) {
            c.requestBegun = true;
            c.deadline = After(options.requestSeconds);
          }
          if (c.reader.TakeContinue()) {
            static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
            SSL_write(c.ssl, kContinue, sizeof kContinue - 1);  // a hint only: the body may come anyway
            ERR_clear_error();
          }
          char buffer[16 * 1024];
          const int n = SSL_read(c.ssl, buffer, sizeof buffer);
          if (n > 0) {
            c.reader.Append(buffer, static_cast<std::size_t>(n));
            continue;
          }
          const unsigned want = Want(c.ssl, n);
          if (!want) return Close(c), false;  // the peer closed, or the stream broke
          return true;
        }
        // Events that arrive meanwhile are let go. Nothing is lost, as the connection tries a read
        // by itself once the answer is out.
        case State::kWorking:
          return true;
        case State::kWriting: {
          while (c.outAt < c.out.size()) {
            // OpenSSL wants a write that had to wait repeated with the same data, so `out` and
            // `outAt` must not change between tries.
            const int n = SSL_write(c.ssl, c.out.data() + c.outAt, static_cast<int>(c.out.size() - c.outAt));
            if (n > 0) {
              c.outAt += static_cast<std::size_t>(n);
              continue;
            }
            const unsigned want = Want(c.ssl, n);
            if (!want) return Close(c), false;
            return true;
          }
          if (c.closeAfter) return Close(c), false;
          c.out.clear();
          c.outAt = 0;
          c.state = State::kReading;
          c.requestBegun = false;
          // From here the wait for the next request is timed, until its first bytes come in.
          c.deadline = After(options.idleSeconds);
          continue;  // a pipelined request may be in already
        }
      }
    }
  }

  // The deadline covers the whole answer and is not renewed as parts of it are sent.
  void StartWriting(Connection& c, std::string bytes, bool close) {
    c.out = std::move(bytes);
    c.outAt = 0;
    c.closeAfter = close;
    c.state = State::kWriting;
    c.deadline = After(options.writeSeconds);
  }

  // The wake-up is drained before the answers are taken: an answer added after the taking
  // finds the list empty and wakes the loop again.
  void TakeDone() {
    std::uint64_t drained = 0;
    [[maybe_unused]] const ssize_t n = ::read(wakeFd, &drained, sizeof drained);
    std::vector<Done> now;
    {
      std::lock_guard lock(doneMutex);
      // Swapping keeps the lock short, so workers can hand in answers while the loop is busy
      // writing.
      now.swap(done);
    }
    for (Done& d : now) {
      auto it = connections.find(d.connection);
      if (it == connections.end()) continue;  // closed meanwhile
      Connection& c = *it->second;
      StartWriting(c, std::move(d.bytes), d.close);
      Advance(c);
    }
  }

  void CloseLate() {
    const Clock::time_point now = Clock::now();
    // Gathered first and closed afterwards, because Close erases from the map being walked.
    // Working connections are passed over, as their time is the handler's and an answer is still
    // to come.
    std::vector<Connection*> late;
    for (auto& [id, c] : connections)
      if (c->state != State::kWorking && c->deadline < now) late.push_back(c.get());
    for (Connection* c : late) Close(*c);
  }

  bool Slow(const HttpRequest& request) const {
    // Without slow workers nobody would take from that queue, so every request counts as ordinary.
    if (options.slowWorkers <= 0) return false;
    for (const auto& [method, path] : options.slowRoutes)
      if (request.method == method && request.path == path) return !options.mayWait || options.mayWait(request);
    return false;
  }

  // A worker of the other requests, or of the slow routes' (`slow`).
  void Work(bool slow) {
    std::deque<Job>& queue = slow ? slowJobs : jobs;
    std::condition_variable& ready = slow ? slowJobsReady : jobsReady;
    for (;;) {
      Job job;
      {
        std::unique_lock lock(jobsMutex);
        // The condition is checked again after each wake, which covers spurious ones. A worker
        // leaves only when its queue is empty, so Run clears the queues to end the workers sooner.
        ready.wait(lock, [&] { return stopping || !queue.empty(); });
        if (queue.empty()) return;
        job = std::move(queue.front());
        queue.pop_front();
      }
      HttpResponse res;
      // No lock is held while the handler runs, so handlers run side by side, one for each worker.
      handlers.handle(job.request, res);
      std::string bytes = WriteResponse(res, job.close, job.head);
      bool first = false;  // the loop is woken once for all the answers it has not taken yet
      {
        std::lock_guard lock(doneMutex);
        // If three workers finish before the loop looks, only the first finds the list empty and
        // writes to the eventfd; the loop then takes all three.
        first = done.empty();
        done.push_back({job.connection, std::move(bytes), job.close});
      }
      if (first) Wake();
    }
  }
};

// Only stores its arguments; Listen must succeed before Run. The TLS context stays the caller's
// and must outlive the server.
HttpServer::HttpServer(ssl_ctx_st* tls, ServerOptions options, ServerHandlers handlers) : loop_(new Loop) {
  loop_->tls = tls;
  loop_->options = std::move(options);
  loop_->handlers = std::move(handlers);
}

// Run must have returned by now, since it works on the same Loop. It has then joined its workers
// already, and only the descriptors are left to close, after Stop has made its last use of wakeFd.
HttpServer::~HttpServer() {
  Stop();
  for (std::thread& t : loop_->workers)
    if (t.joinable()) t.join();
  if (loop_->listenFd >= 0) ::close(loop_->listenFd);
  if (loop_->epollFd >= 0) ::close(loop_->epollFd);
  if (loop_->wakeFd >= 0) ::close(loop_->wakeFd);
}

// Returns the port in use, or 0 with `error`. The host must be a numeric IPv4 or IPv6 address, as
// names are not resolved.
int HttpServer::Listen(std::string& error) {
  Loop& l = *loop_;
  in6_addr v6{};
  in_addr v4{};
  sockaddr_storage addr{};
  socklen_t len = 0;
  if (inet_pton(AF_INET, l.options.host.c_str(), &v4) == 1) {
    auto* a = reinterpret_cast<sockaddr_in*>(&addr);
    a->sin_family = AF_INET;
    a->sin_addr = v4;
    a->sin_port = htons(static_cast<std::uint16_t>(l.options.port));
    len = sizeof *a;
  } else if (inet_pton(AF_INET6, l.options.host.c_str(), &v6) == 1) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
    a->sin6_family = AF_INET6;
    a->sin6_addr = v6;
    a->sin6_port = htons(static_cast<std::uint16_t>(l.options.port));
    len = sizeof *a;
  } else {
    error = "the address to listen on must be an IP address (got \"" + l.options.host + "\")";
    return 0;
  }
  l.listenFd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int yes = 1;
  // Lets a restarted server bind while old connections on the port are still in TIME_WAIT; it has
  // to be set before bind.
  setsockopt(l.listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (l.listenFd < 0 || ::bind(l.listenFd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
      ::listen(l.listenFd, SOMAXCONN) != 0) {
    error = "cannot listen on " + l.options.host + ":" + std::to_string(l.options.port) + ": " + std::strerror(errno);
    return 0;
  }
  len = sizeof addr;
  // With port 0 the system picks a free one, so the real number is read back from the socket.
  getsockname(l.listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  const int port = ntohs(addr.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&addr)->sin_port
                                                   : reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
  l.epollFd = epoll_create1(EPOLL_CLOEXEC);
  l.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  // These two are level-triggered, unlike the connections: epoll reports them again until they
  // have been drained.
  ev.events = EPOLLIN;
  ev.data.fd = l.listenFd;
  epoll_ctl(l.epollFd, EPOLL_CTL_ADD, l.listenFd, &ev);
  ev.data.fd = l.wakeFd;
  epoll_ctl(l.epollFd, EPOLL_CTL_ADD, l.wakeFd, &ev);
  return port;
}

// Runs the loop on the calling thread until Stop, then ends the workers and closes what is still
// open.
void HttpServer::Run() {
  Loop& l = *loop_;
  for (int i = 0; i < l.options.workers; ++i) l.workers.emplace_back([&l] { l.Work(false); });
  for (int i = 0; i < l.options.slowWorkers; ++i) l.workers.emplace_back([&l] { l.Work(true); });
  std::vector<epoll_event> events(256);
  Clock::time_point nextSweep = After(0.25);
  while (!l.stopping) {
    // The wait ends after 250 ms even without traffic, so that deadlines are still checked. An
    // interrupted wait returns -1 and the loop below is skipped.
    const int n = epoll_wait(l.epollFd, events.data(), static_cast<int>(events.size()), 250);
    for (int i = 0; i < n; ++i) {
      const int fd = events[static_cast<std::size_t>(i)].data.fd;
      if (fd == l.listenFd) {
        l.Accept();
      } else if (fd == l.wakeFd) {
        l.TakeDone();
      } else {
        // An earlier event of the same batch may have closed this connection. If its number was
        // taken again at once, the new connection merely gets one Advance too many.
        auto it = l.byFd.find(fd);
        if (it == l.byFd.end()) continue;
        auto c = l.connections.find(it->second);
        if (c != l.connections.end()) l.Advance(*c->second);
      }
    }
    if (Clock::now() >= nextSweep) {
      l.CloseLate();
      nextSweep = After(0.25);
    }
  }
  {
    // Requests not yet begun are dropped. Taking the lock after `stopping` is set also means that
    // each worker is either already waiting, and hears the notice below, or will see the flag
    // before it waits.
    std::lock_guard lock(l.jobsMutex);
    l.jobs.clear();
    l.slowJobs.clear();
  }
  l.jobsReady.notify_all();
  l.slowJobsReady.notify_all();
  // Waits for handlers still running; their answers are no longer sent.
  for (std::thread& t : l.workers) t.join();
  l.workers.clear();
  while (!l.connections.empty()) l.Close(*l.connections.begin()->second);
}

// Only asks for the end and does not wait for it. The flag is set before the wake so that the loop
// sees it on waking, and wakeFd is still -1 if Listen never got that far.
void HttpServer::Stop() {
  loop_->stopping = true;
  loop_->jobsReady.notify_all();
  loop_->slowJobsReady.notify_all();
  if (loop_->wakeFd >= 0) loop_->Wake();
}

}  // namespace zk::service
