// The server's own lane for slow routes: a request that waits long there (a score's run being
// replayed) holds up none of the others, and is answered once it is done.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "service/server/http_api.h"
#include "service/server/http_server.h"
#include "service/server/tls.h"
#include "tests/service/service_helpers.h"

namespace zk::test {
namespace {

TEST(ServerLanes, ARequestHeldOnTheSlowLaneHoldsUpNoOther) {
  TempDir dir;
  std::string error;
  const service::SelfSigned made = service::MakeSelfSigned(dir.File("cert.pem"), error);
  const std::shared_ptr<SSL_CTX> tls = service::MakeServerContext(made, error);
  ASSERT_TRUE(tls) << error;
  std::promise<void> gate;
  const std::shared_future<void> open = gate.get_future().share();
  std::atomic<int> held{0};
  service::ServerOptions options;
  options.workers = 1;
  options.slowRoutes = {{"POST", "/slow"}};
  options.slowWorkers = 1;
  service::HttpServer server(tls.get(), options,
                             {[&](const service::HttpRequest& req, service::HttpResponse& res) {
                                if (req.path == "/slow") {
                                  ++held;
                                  open.wait();
                                }
                                res.SetContent("{\"path\":\"" + req.path + "\"}", "application/json");
                              },
                              [](const service::HttpRequest&, int status, const std::string&, service::HttpResponse& res) {
                                res.status = status;
                              },
                              {}});
  const int port = server.Listen(error);
  ASSERT_GT(port, 0) << error;
  std::thread serving([&] { server.Run(); });

  RawConnection slow, fast;
  ASSERT_TRUE(slow.ConnectTls(port)) << slow.error;
  ASSERT_TRUE(slow.Send("POST /slow HTTP/1.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
  for (int i = 0; i < 10000 && held == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(held, 1);
  // The one ordinary worker is free: the other request is answered while the slow one is held.
  ASSERT_TRUE(fast.ConnectTls(port)) << fast.error;
  ASSERT_TRUE(fast.Send("GET /fast HTTP/1.1\r\nConnection: close\r\n\r\n"));
  const std::string answer = fast.ReceiveAll(20);
  EXPECT_NE(answer.find("HTTP/1.1 200 OK"), std::string::npos) << answer;
  EXPECT_NE(answer.find("/fast"), std::string::npos) << answer;
  gate.set_value();
  const std::string late = slow.ReceiveAll(20);
  EXPECT_NE(late.find("/slow"), std::string::npos) << late;
  server.Stop();
  serving.join();
}

// Of the slow route's requests, one that cannot wait long is answered by the ordinary workers,
// even while the slow lane is held.
TEST(ServerLanes, ASlowRoutesRequestThatCannotWaitIsNotQueuedBehindTheSlowLane) {
  TempDir dir;
  std::string error;
  const service::SelfSigned made = service::MakeSelfSigned(dir.File("cert.pem"), error);
  const std::shared_ptr<SSL_CTX> tls = service::MakeServerContext(made, error);
  ASSERT_TRUE(tls) << error;
  std::promise<void> gate;
  const std::shared_future<void> open = gate.get_future().share();
  std::atomic<int> held{0};
  service::ServerOptions options;
  options.workers = 1;
  options.slowRoutes = {{"POST", "/slow"}};
  options.slowWorkers = 1;
  options.mayWait = [](const service::HttpRequest& req) { return req.body == "hold"; };
  service::HttpServer server(tls.get(), options,
                             {[&](const service::HttpRequest& req, service::HttpResponse& res) {
                                if (req.body == "hold") {
                                  ++held;
                                  open.wait();
                                }
                                res.SetContent("{\"body\":\"" + req.body + "\"}", "application/json");
                              },
                              [](const service::HttpRequest&, int status, const std::string&, service::HttpResponse& res) {
                                res.status = status;
                              },
                              {}});
  const int port = server.Listen(error);
  ASSERT_GT(port, 0) << error;
  std::thread serving([&] { server.Run(); });

  RawConnection slow, quick;
  ASSERT_TRUE(slow.ConnectTls(port)) << slow.error;
  ASSERT_TRUE(slow.Send("POST /slow HTTP/1.1\r\nContent-Length: 4\r\nConnection: close\r\n\r\nhold"));
  for (int i = 0; i < 10000 && held == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(held, 1);
  // The slow lane's one worker is held: the same route's quick request is answered beside it.
  ASSERT_TRUE(quick.ConnectTls(port)) << quick.error;
  ASSERT_TRUE(quick.Send("POST /slow HTTP/1.1\r\nContent-Length: 5\r\nConnection: close\r\n\r\nquick"));
  const std::string answer = quick.ReceiveAll(20);
  EXPECT_NE(answer.find("HTTP/1.1 200 OK"), std::string::npos) << answer;
  EXPECT_NE(answer.find("quick"), std::string::npos) << answer;
  gate.set_value();
  const std::string late = slow.ReceiveAll(20);
  EXPECT_NE(late.find("hold"), std::string::npos) << late;
  server.Stop();
  serving.join();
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
