// A loopback HTTPS server for tests: a certificate made when the server starts (its key never
// leaves memory), one thread per connection, answers chosen by the test's handler.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace zk::test {

struct HttpRequest {
  std::string method;  // "GET", "POST"
  std::string path;    // without the query
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

struct HttpReply {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  int delayMs = 0;  // wait before answering (a slow server)
};

// The fields of a URL-encoded form, in their order, decoded.
std::vector<std::pair<std::string, std::string>> ParseForm(std::string_view body);

class HttpsServer {
 public:
  using Handler = std::function<HttpReply(const HttpRequest&)>;
  explicit HttpsServer(Handler handler);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  // "https://127.0.0.1:PORT" followed by `path`.
  std::string Url(std::string_view path = "") const;
  int Port() const { return port_; }
  // The server's certificate (PEM), for the client to trust.
  const std::string& CaFile() const { return caFile_; }
  std::vector<HttpRequest> Requests() const;
  std::size_t RequestCount() const;

 private:
  void Accept();
  void Serve(int fd);
  Handler handler_;
  void* ctx_ = nullptr;  // SSL_CTX
  int listen_ = -1;
  int port_ = 0;
  std::string dir_;
  std::string caFile_;
  mutable std::mutex mutex_;
  std::vector<HttpRequest> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// A loopback port on which nothing listens (connections are refused).
int ClosedPort();

}  // namespace zk::test
