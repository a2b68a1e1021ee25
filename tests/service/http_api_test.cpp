// The service's HTTP interface on one connection served from memory: whatever a request
// carries, its answer is whole and its body is never taken for the next request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/core/service.h"
#include "service/core/sqlite_storage.h"
#include "service/server/http_api.h"
#include "tests/service/memory_http.h"

namespace zk::test {
namespace {

// The status lines written, in order.
std::vector<std::string> StatusLines(const std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t at = out.find("HTTP/1.1 "); at != std::string::npos; at = out.find("HTTP/1.1 ", at + 1))
    lines.push_back(out.substr(at, out.find("\r\n", at) - at));
  return lines;
}

// The body of the first answer.
std::string FirstBody(const std::string& out) {
  const std::size_t start = out.find("\r\n\r\n") + 4;
  const std::size_t length = std::stoul(out.substr(out.find("Content-Length: ") + 16));
  return out.substr(start, length);
}

TEST(HttpApi, RequestBodiesAreNeverTakenForRequestsAndAnswersAreWhole) {
  // Held in a request's body: a request of its own, which must never be answered.
  const std::string inner = "GET /v1/health HTTP/1.1\r\n\r\n";
  auto post = [&](const std::string& headers) {
    return "POST /v1/signin HTTP/1.1\r\n" + headers + "Content-Length: " + std::to_string(inner.size()) + "\r\n\r\n" +
           inner;
  };
  struct Case {
    std::string what, request, status, body;
  };
  const Case cases[] = {
      {"a page of another origin", post("Origin: http://elsewhere.invalid\r\n"), "HTTP/1.1 403 Forbidden",
       R"({"error":"this service does not answer pages from that origin"})"},
      {"a compressed body", post("Content-Encoding: gzip\r\n"), "HTTP/1.1 415 Unsupported Media Type",
       R"({"error":"request bodies are taken uncompressed only"})"},
      {"a page of another origin, to no address", "GET /nowhere HTTP/1.1\r\nOrigin: http://elsewhere.invalid\r\n\r\n",
       "HTTP/1.1 403 Forbidden", R"({"error":"this service does not answer pages from that origin"})"},
      {"a range of an answer", "GET /v1/health HTTP/1.1\r\nRange: bytes=0-3\r\n\r\n", "HTTP/1.1 200 OK",
       R"({"ok":true})"},
      {"a method its address does not take", "DELETE /v1/health HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed",
       R"({"error":"that method is not allowed here"})"},
      {"ranges of an error", "GET /nowhere HTTP/1.1\r\nRange: bytes=0-1,4-\r\n\r\n", "HTTP/1.1 404 Not Found",
       R"({"error":"no such address"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    service::SqliteStorage storage(":memory:");
    service::Service service(storage, {.bcryptCost = 4});
    service::HttpOptions options;
    options.allowedOrigins = {"http://localhost:8080"};
    service::HttpApi api(service, options);
    MemoryServer server;
    api.Mount(server);
    MemoryConnection connection(c.request);
    server.ServeAll(connection);
    EXPECT_EQ(StatusLines(connection.out), std::vector<std::string>{c.status});
    EXPECT_EQ(FirstBody(connection.out), c.body);
  }
}

}  // namespace
}  // namespace zk::test
