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
    const MemoryExchange x = ServeBytes(api, c.request);
    EXPECT_EQ(StatusLines(x.out), std::vector<std::string>{c.status});
    EXPECT_EQ(FirstBody(x.out), c.body);
  }
}

// The bodies of every answer, in order.
std::vector<std::string> Bodies(const std::string& out) {
  std::vector<std::string> bodies;
  for (std::size_t at = 0; (at = out.find("\r\n\r\n", at)) != std::string::npos;) {
    const std::size_t head = out.rfind("Content-Length: ", at);
    const std::size_t length = std::stoul(out.substr(head + 16));
    bodies.push_back(out.substr(at + 4, length));
    at += 4 + length;
  }
  return bodies;
}

// One chunk of a chunked body.
std::string Chunk(const std::string& data) {
  char size[16];
  std::snprintf(size, sizeof size, "%zx", data.size());
  return size + ("\r\n" + data + "\r\n");
}

// What an attacker sends on one connection is refused as soon as it is seen to be wrong, before
// a body past the cap is read, and nothing of it reaches the service; well-formed requests sent
// back to back are each answered, in order.
TEST(HttpApi, RefusesWhatAnAttackerSendsAndAnswersPipelinedRequestsInOrder) {
  service::SqliteStorage storage(":memory:");
  service::Service service(storage, {.bcryptCost = 4});
  service::SignedIn player;
  ASSERT_TRUE(service.SignIn("player", "token-1", player));
  service::HttpApi api(service, {});
  const std::string chunked = "POST /v1/signin HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  std::string chunksPastCap;
  for (int i = 0; i < 5; ++i) chunksPastCap += Chunk(std::string(4096, 'a'));  // 20 KiB, and no last chunk yet
  const std::string chunkedSignIn = R"({"user": "chunky", "token": "token-2"})";
  const std::string signIn = R"({"user": "piped", "token": "token-3"})";
  const std::string nulHeader = "GET /v1/session HTTP/1.1\r\nAuthorization: Bearer " + player.session +
                                std::string("\0junk\r\n\r\n", 10);
  struct Case {
    std::string what, input;
    std::vector<std::string> statuses;
    std::string lastBody;
    bool closed;
    int handled;  // requests that reached the interface
  };
  const std::string tooLarge = R"({"error":"the request body is larger than allowed"})";
  const std::vector<Case> cases = {
      {"chunks past the cap", chunked + chunksPastCap, {"HTTP/1.1 413 Payload Too Large"}, tooLarge, true, 0},
      {"one chunk announced past the cap", chunked + "FFFFFF\r\nabc", {"HTTP/1.1 413 Payload Too Large"}, tooLarge,
       true, 0},
      {"a length past the cap, body not sent", "POST /v1/signin HTTP/1.1\r\nContent-Length: 67108864\r\n\r\n",
       {"HTTP/1.1 413 Payload Too Large"}, tooLarge, true, 0},
      {"chunks within the cap",
       chunked + Chunk(chunkedSignIn.substr(0, 10)) + Chunk(chunkedSignIn.substr(10)) + "0\r\n\r\n",
       {"HTTP/1.1 201 Created"}, "", false, 1},
      {"a zero byte in a header", nulHeader, {"HTTP/1.1 400 Bad Request"},
       R"({"error":"a header value holds a zero byte"})", true, 0},
      {"two different lengths", "POST /v1/signin HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 40\r\n\r\n{}",
       {"HTTP/1.1 400 Bad Request"}, R"({"error":"the request has two different Content-Length headers"})", true, 0},
      {"the same length twice", "POST /v1/signin HTTP/1.1\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\n{}",
       {"HTTP/1.1 400 Bad Request"}, R"({"error":"the field \"user\" is missing"})", false, 1},
      {"a length beside chunks",
       "POST /v1/signin HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       {"HTTP/1.1 400 Bad Request"}, R"({"error":"a request may not have both a Content-Length and chunks"})", true, 0},
      {"a body without a length is none", "POST /v1/signin HTTP/1.1\r\n\r\n", {"HTTP/1.1 400 Bad Request"},
       R"({"error":"the request body is not valid JSON"})", false, 1},
      {"three requests back to back",
       "GET /v1/health HTTP/1.1\r\n\r\nGET /nowhere HTTP/1.1\r\n\r\nPOST /v1/signin HTTP/1.1\r\nContent-Length: " +
           std::to_string(signIn.size()) + "\r\nConnection: close\r\n\r\n" + signIn,
       {"HTTP/1.1 200 OK", "HTTP/1.1 404 Not Found", "HTTP/1.1 201 Created"}, "", true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MemoryExchange x = ServeBytes(api, c.input);
    EXPECT_EQ(StatusLines(x.out), c.statuses);
    const std::vector<std::string> bodies = Bodies(x.out);
    ASSERT_EQ(bodies.size(), c.statuses.size());
    if (!c.lastBody.empty()) {
      EXPECT_EQ(bodies.back(), c.lastBody);
    }
    EXPECT_EQ(x.closed, c.closed);
    EXPECT_EQ(x.handled, c.handled);
  }
  // The pipelined answers are each their own request's.
  const MemoryExchange piped = ServeBytes(api, "GET /v1/health HTTP/1.1\r\n\r\nGET /nowhere HTTP/1.1\r\n\r\n");
  EXPECT_EQ(Bodies(piped.out), (std::vector<std::string>{R"({"ok":true})", R"({"error":"no such address"})"}));
  EXPECT_TRUE(storage.FindAccount("chunky"));
  EXPECT_TRUE(storage.FindAccount("piped"));
}

// A sign-in from `address`; its status.
int SignInFrom(service::HttpApi& api, const std::string& address, const std::string& user, const std::string& token) {
  service::HttpRequest req;
  req.method = "POST";
  req.path = "/v1/signin";
  req.body = R"({"user": ")" + user + R"(", "token": ")" + token + R"("})";
  req.remoteAddress = address;
  service::HttpResponse res;
  api.Handle(req, res);
  return res.status;
}

// Wrong sign-ins for a name from one address spend that address's budget for the name only:
// its owner elsewhere still signs in. New names are budgeted per address.
TEST(HttpApi, SignInBudgetsAreByNameAndAddressAndNewAccountsByAddress) {
  service::SqliteStorage storage(":memory:");
  service::Service service(storage, {.bcryptCost = 4});
  service::HttpOptions options;
  options.signInsPerSecond = 1e-6;  // no refill within the test
  options.signInBurst = 5;
  options.newAccountsPerSecond = 1e-6;
  options.newAccountBurst = 3;
  service::HttpApi api(service, options);
  const std::string owner = "10.0.0.1", attacker = "10.0.0.66";
  ASSERT_EQ(SignInFrom(api, owner, "owner", "owner-token"), 201);
  int last = 0;
  for (int i = 0; i < 30 && last != 429; ++i) last = SignInFrom(api, attacker, "OWNER", "guess-" + std::to_string(i));
  EXPECT_EQ(last, 429) << "guessing from one address meets its limit";
  EXPECT_EQ(SignInFrom(api, owner, "owner", "owner-token"), 200) << "the owner is not kept out";

  // New accounts: the attacker's address already registered none; three, then refused.
  struct Step {
    std::string address, user;
    int status;
  };
  const std::vector<Step> steps = {
      {attacker, "fake1", 201}, {attacker, "fake2", 201}, {attacker, "fake3", 201},
      {attacker, "fake4", 429},  // the address's fourth new name
      {attacker, "fake1", 200},  // signing in to a name it holds is no new account
      {"10.0.0.7", "fresh", 201},
  };
  for (const Step& s : steps) EXPECT_EQ(SignInFrom(api, s.address, s.user, "token-1"), s.status) << s.user;
  EXPECT_FALSE(storage.FindAccount("fake4"));
}

}  // namespace
}  // namespace zk::test

namespace zk::test {
namespace {

// A database that has gone away.
class GoneStorage : public service::SqliteStorage {
 public:
  GoneStorage() : SqliteStorage(":memory:") {}
  bool Reachable() override { return false; }
};

TEST(HttpApi, IsNotReadyWithoutItsDatabase) {
  GoneStorage storage;
  service::Service service(storage, {.bcryptCost = 4});
  service::HttpApi api(service, {});
  const MemoryExchange x = ServeBytes(api, "GET /v1/ready HTTP/1.1\r\n\r\nGET /v1/health HTTP/1.1\r\n\r\n");
  EXPECT_EQ(StatusLines(x.out), (std::vector<std::string>{"HTTP/1.1 503 Service Unavailable", "HTTP/1.1 200 OK"}))
      << "alive, but not ready";
  EXPECT_EQ(Bodies(x.out)[0], R"({"error":"the database cannot be reached"})");
}

}  // namespace
}  // namespace zk::test
