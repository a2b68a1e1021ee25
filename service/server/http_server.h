// The service's HTTPS server: one thread waits on every connection at once (accepting, the TLS
// handshake, reading requests, writing answers, all without blocking) and hands each whole
// request to a fixed pool of workers. A connection that is silent, idle or slow costs no
// worker, only its deadline: the handshake, a request once begun, and the wait between
// requests each have one, and a connection past it is closed. Requests of the slow routes (a
// score's run is replayed before it is answered) have workers of their own, so that however
// many wait there, the other requests are answered as ever.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "service/server/http_message.h"
#include "service/server/request_reader.h"

struct ssl_ctx_st;

namespace zk::service {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;                   // 0: a free one
  int workers = 4;
  RequestLimits limits;
  double handshakeSeconds = 5;    // from the connection to a finished TLS handshake
  double requestSeconds = 10;     // from a request's first byte to its last
  double idleSeconds = 60;        // a kept-alive connection's wait for its next request
  double writeSeconds = 10;       // to write one answer
  std::size_t maxConnections = 20000;
  std::size_t requestsPerConnection = 1000;
  // Routes (method and exact path) whose requests go to `slowWorkers` workers of their own;
  // with none, to the others.
  std::vector<std::pair<std::string, std::string>> slowRoutes;
  int slowWorkers = 0;
  // Of a slow route's requests, those that may wait long (judged from the whole request before
  // it is handed on); without it, all of them. The others are answered by the ordinary
  // workers, as every other route's.
  std::function<bool(const HttpRequest&)> mayWait;
};

// What the server does with requests: answers a whole one, or one refused by the reader.
struct ServerHandlers {
  std::function<void(const HttpRequest&, HttpResponse&)> handle;
  std::function<void(const HttpRequest&, int status, const std::string& message, HttpResponse&)> refuse;
  // Told of every connection opened (+1) and closed (-1).
  std::function<void(int)> connections;
};

class HttpServer {
 public:
  // `tls` stays owned by the caller and must outlive the server.
  HttpServer(ssl_ctx_st* tls, ServerOptions options, ServerHandlers handlers);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens; the port, or 0 with `error` set.
  int Listen(std::string& error);
  // Serves until Stop; the workers are joined before it returns.
  void Run();
  // From any thread.
  void Stop();

  struct Loop;

 private:
  std::unique_ptr<Loop> loop_;
};

}  // namespace zk::service
