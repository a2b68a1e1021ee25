// Web requests against a tiny HTTP server on the loopback address, polled like frames.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "backends/desktop/curl_web.h"

namespace zk::native {
namespace {

// Answers each connection with `reply` after reading the request; keeps the last request.
class LoopbackServer {
 public:
  // Port 0 lets the system pick a free port, which is why getsockname must come after bind. The
  // socket is listening before the thread starts, so a client may connect as soon as the
  // constructor returns.
  explicit LoopbackServer(std::string reply, int delayMs = 0) : reply_(std::move(reply)), delayMs_(delayMs) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The shutdown wakes a thread waiting in accept, which then fails and ends Serve; without it the
  // join could wait forever. If a reply is being delayed, the join waits for that to finish as
  // well.
  ~LoopbackServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Ask only after the request has finished: Serve stores the text before it sends the reply, so
  // by then it belongs to that request.
  std::string LastRequest() const { return last_; }

 private:
  // Takes one connection at a time and closes it after a single reply, in line with the
  // "Connection: close" that Http writes.
  void Serve() {
    while (!stop_) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string req;
      char buf[4096];
      // Read the head, then a body of Content-Length bytes.
      while (req.find("\r\n\r\n") == std::string::npos) {
        // One read may bring part of the head, or the head with some of the body, so the bytes are
        // gathered until the blank line shows up. Zero or less means the client closed or the read
        // failed.
        ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        req.append(buf, static_cast<std::size_t>(n));
      }
      const auto cl = req.find("Content-Length: ");
      if (cl != std::string::npos) {
        // 16 is the length of "Content-Length: ", and stoul stops at the line end after the
        // digits. A request without this header, such as a plain GET, skips the body loop.
        const std::size_t want = std::stoul(req.substr(cl + 16));
        // Body bytes that came along with the head count as read. With 130 bytes in and the blank
        // line at 96, 130 - (96 + 4) = 30 are already here; waiting for them again would block.
        const std::size_t have = req.size() - (req.find("\r\n\r\n") + 4);
        for (std::size_t got = have; got < want;) {
          ssize_t n = ::read(c, buf, sizeof buf);
          if (n <= 0) break;
          req.append(buf, static_cast<std::size_t>(n));
          got += static_cast<std::size_t>(n);
        }
      }
      last_ = req;
      if (delayMs_) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
      (void)!::write(c, reply_.data(), reply_.size());
      ::close(c);
    }
  }
  std::string reply_;
  int delayMs_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::string last_;
  std::thread thread_;
};

// The length is taken from the body, so the client knows where the answer ends. The reason phrase
// is just "X", so tests can look for the status number but not for its usual text.
std::string Http(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// Polls as the frame loop does, up to about two seconds.
void PollUntilDone(CurlWeb& web, const WebRequest& r) {
  for (int i = 0; i < 400 && !r.IsDone(); ++i) {
    web.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(CurlWeb, GetAndPostCompleteOnPollWithTheirBodies) {
  LoopbackServer server(Http(200, "\xEF\xBB\xBFTrue"));
  CurlWeb web;
  auto r = std::make_shared<WebRequest>();
  web.Start(r, engine::WebDevice::Kind::Text, server.Url("/version.txt"), {});
  EXPECT_FALSE(r->IsDone()) << "nothing completes outside a poll";
  PollUntilDone(web, *r);
  ASSERT_TRUE(r->Succeeded()) << r->Error();
  EXPECT_EQ(r->Text(), "\xEF\xBB\xBFTrue");

  auto p = std::make_shared<WebRequest>();
  web.Start(p, engine::WebDevice::Kind::Post, server.Url("/claim"), {{"user", "ann & bo"}, {"hash", "$2a$x"}});
  PollUntilDone(web, *p);
  ASSERT_TRUE(p->Succeeded()) << p->Error();
  EXPECT_NE(server.LastRequest().find("POST /claim"), std::string::npos);
  // The space, "&" and "$" are sent as %20, %26 and %24. An unescaped "&" in "ann & bo" would
  // split the value into two fields.
  EXPECT_NE(server.LastRequest().find("user=ann%20%26%20bo&hash=%242a%24x"), std::string::npos) << server.LastRequest();
}

TEST(CurlWeb, FailuresAreReportedWithAReason) {
  struct Case {
    const char* what;
    std::string reply;
    engine::WebDevice::Kind kind;
    CurlWeb::Limits limits;
    const char* reason;
  };
  // Each set changes one limit and leaves the rest at their defaults: 16 bytes against a body of
  // 1000, and 200 ms against a reply held for 1000.
  CurlWeb::Limits small;
  small.maxBodyBytes = 16;
  CurlWeb::Limits quick;
  quick.totalTimeoutMs = 200;
  const Case cases[] = {
      {"HTTP error", Http(404, "nope"), engine::WebDevice::Kind::Text, {}, "404"},
      {"too large", Http(200, std::string(1000, 'x')), engine::WebDevice::Kind::Text, small, "larger than allowed"},
      {"not a picture", Http(200, "hello"), engine::WebDevice::Kind::Picture, {}, "not a PNG"},
  };
  // Every row gets its own server and client, so no limit or connection carries over. The reason
  // is searched for inside the error, so the text around it may vary.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server(c.reply);
    CurlWeb web(c.limits);
    auto r = std::make_shared<WebRequest>();
    web.Start(r, c.kind, server.Url("/x"), {});
    PollUntilDone(web, *r);
    ASSERT_TRUE(r->IsDone());
    EXPECT_FALSE(r->Succeeded());
    EXPECT_NE(r->Error().find(c.reason), std::string::npos) << r->Error();
  }
  // The limit of 200 ms runs out well within the two seconds of PollUntilDone, so the request is
  // done before the polling gives up. The server's destructor still waits out the held reply.
  LoopbackServer slow(Http(200, "late"), 1000);
  CurlWeb web(quick);
  auto r = std::make_shared<WebRequest>();
  web.Start(r, engine::WebDevice::Kind::Text, slow.Url("/slow"), {});
  PollUntilDone(web, *r);
  ASSERT_TRUE(r->IsDone());
  EXPECT_FALSE(r->Succeeded()) << "the time limit ends a request that takes too long";
  auto bad = std::make_shared<WebRequest>();
  // This file exists on an ordinary Linux system, so the failure comes from the kind of address
  // and not from a missing file.
  web.Start(bad, engine::WebDevice::Kind::Text, "file:///etc/passwd", {});
  PollUntilDone(web, *bad);
  EXPECT_FALSE(bad->Succeeded()) << "only http and https are fetched";
}

}  // namespace
}  // namespace zk::native
