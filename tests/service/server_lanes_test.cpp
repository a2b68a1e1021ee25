// The server's own lane for slow routes: a request that waits long there (a score's run being
// replayed) holds up none of the others, and is answered once it is done.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "service/server/http_api.h"
#include "service/server/http_server.h"
#include "service/server/tls.h"
#include "tests/service/service_helpers.h"

namespace zk::test {
namespace {

// A server with one ordinary worker and one slow-lane worker for POST /slow; a request for which
// `holds` says so waits in its handler until `Open()`. The handler answers with the request's
// path and body.
class HeldLaneServer {
 public:
  explicit HeldLaneServer(std::function<bool(const service::HttpRequest&)> holds,
                          std::function<bool(const service::HttpRequest&)> mayWait = {})
      : holds_(std::move(holds)), open_(gate_.get_future().share()) {
    made_ = service::MakeSelfSigned(dir_.File("cert.pem"), error);
    tls_ = service::MakeServerContext(made_, error);
    if (!tls_) return;
    service::ServerOptions options;
    options.workers = 1;
    options.slowRoutes = {{"POST", "/slow"}};
    options.slowWorkers = 1;
    options.mayWait = std::move(mayWait);
    server_ = std::make_unique<service::HttpServer>(
        tls_.get(), options,
        service::ServerHandlers{
            [this](const service::HttpRequest& req, service::HttpResponse& res) {
              if (holds_(req)) {
                ++held;
                open_.wait();
              }
              res.SetContent("{\"path\":\"" + req.path + "\",\"body\":\"" + req.body + "\"}", "application/json");
            },
            [](const service::HttpRequest&, int status, const std::string&, service::HttpResponse& res) {
              res.status = status;
            },
            {}});
    port = server_->Listen(error);
    if (port > 0) serving_ = std::thread([this] { server_->Run(); });
  }
  ~HeldLaneServer() {
    Open();
    if (serving_.joinable()) {
      server_->Stop();
      serving_.join();
    }
  }
  // Waits until a request is held in the handler.
  bool WaitForHeld() {
    for (int i = 0; i < 10000 && held == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return held == 1;
  }
  void Open() {
    if (!opened_) gate_.set_value();
    opened_ = true;
  }

  std::string error;
  int port = 0;
  std::atomic<int> held{0};

 private:
  TempDir dir_;
  service::SelfSigned made_;
  std::shared_ptr<SSL_CTX> tls_;
  std::function<bool(const service::HttpRequest&)> holds_;
  std::promise<void> gate_;
  std::shared_future<void> open_;
  bool opened_ = false;
  std::unique_ptr<service::HttpServer> server_;
  std::thread serving_;
};

TEST(ServerLanes, ARequestHeldOnTheSlowLaneHoldsUpNoOther) {
  HeldLaneServer server([](const service::HttpRequest& req) { return req.path == "/slow"; });
  ASSERT_GT(server.port, 0) << server.error;

  RawConnection slow, fast;
  ASSERT_TRUE(slow.ConnectTls(server.port)) << slow.error;
  ASSERT_TRUE(slow.Send("POST /slow HTTP/1.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
  ASSERT_TRUE(server.WaitForHeld());
  // The one ordinary worker is free: the other request is answered while the slow one is held.
  ASSERT_TRUE(fast.ConnectTls(server.port)) << fast.error;
  ASSERT_TRUE(fast.Send("GET /fast HTTP/1.1\r\nConnection: close\r\n\r\n"));
  const std::string answer = fast.ReceiveAll(20);
  EXPECT_NE(answer.find("HTTP/1.1 200 OK"), std::string::npos) << answer;
  EXPECT_NE(answer.find("/fast"), std::string::npos) << answer;
  server.Open();
  const std::string late = slow.ReceiveAll(20);
  EXPECT_NE(late.find("/slow"), std::string::npos) << late;
}

// Of the slow route's requests, one that cannot wait long is answered by the ordinary workers,
// even while the slow lane is held.
TEST(ServerLanes, ASlowRoutesRequestThatCannotWaitIsNotQueuedBehindTheSlowLane) {
  const auto holding = [](const service::HttpRequest& req) { return req.body == "hold"; };
  HeldLaneServer server(holding, holding);
  ASSERT_GT(server.port, 0) << server.error;

  RawConnection slow, quick;
  ASSERT_TRUE(slow.ConnectTls(server.port)) << slow.error;
  ASSERT_TRUE(slow.Send("POST /slow HTTP/1.1\r\nContent-Length: 4\r\nConnection: close\r\n\r\nhold"));
  ASSERT_TRUE(server.WaitForHeld());
  // The slow lane's one worker is held: the same route's quick request is answered beside it.
  ASSERT_TRUE(quick.ConnectTls(server.port)) << quick.error;
  ASSERT_TRUE(quick.Send("POST /slow HTTP/1.1\r\nContent-Length: 5\r\nConnection: close\r\n\r\nquick"));
  const std::string answer = quick.ReceiveAll(20);
  EXPECT_NE(answer.find("HTTP/1.1 200 OK"), std::string::npos) << answer;
  EXPECT_NE(answer.find("quick"), std::string::npos) << answer;
  server.Open();
  const std::string late = slow.ReceiveAll(20);
  EXPECT_NE(late.find("hold"), std::string::npos) << late;
}

// A posted score goes to the replay lane whenever its body may hold a run, however the key is
// written; a body that cannot hold one does not.
TEST(ServerLanes, APostedScoreWaitsForAReplayOnlyWhenItsBodyMayHoldARun) {
  const struct {
    const char* body;
    bool mayCarry;
  } cases[] = {
      {R"({"table":0,"value":5,"display":"5","extra":"Cheating? No."})", false},
      {R"({"table":0,"value":5,"display":"5"})", false},
      {R"({"table":0,"value":5,"display":"5","run":{"input":"x","seed":1,"scene":"S","version":"v"}})", true},
      {R"({"table":0,"value":5,"display":"5","r\u0075n":{"input":"x","seed":1,"scene":"S","version":"v"}})", true},
      {R"({"table":0,"value":5,"display":"a \"quoted\" name"})", true},  // escapes: judged as may
  };
  for (const auto& c : cases) {
    service::HttpRequest req;
    req.method = "POST";
    req.path = "/v1/scores";
    req.body = c.body;
    EXPECT_EQ(service::HttpApi::MayCarryRun(req), c.mayCarry) << c.body;
  }
}

}  // namespace
}  // namespace zk::test
