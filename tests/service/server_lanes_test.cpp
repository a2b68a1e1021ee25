// The server's own lane for slow routes: a request that waits long there (a score's run being
// replayed) holds up none of the others, and is answered once it is done.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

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

}  // namespace
}  // namespace zk::test
