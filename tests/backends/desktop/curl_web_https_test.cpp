// Web requests over real HTTPS against the loopback test server: verification, redirects,
// the error texts the game compares, limits, pictures, and requests let go before they end.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backends/desktop/curl_web.h"
#include "engine/core/runtime_textures.h"
#include "tests/support/https_server.h"

namespace zk::native {
namespace {

using Kind = engine::WebDevice::Kind;
using test::HttpReply;
using test::HttpRequest;
using test::HttpsServer;

// Only the authority file is set, so the other limits keep their defaults until a test changes
// them on the returned copy.
CurlWeb::Limits Trusting(const HttpsServer& server) {
  CurlWeb::Limits l;
  l.caFile = server.CaFile();
  return l;
}

// Gives up after 1000 rounds of 5 ms, about five seconds, and returns without failing the test.
// The caller has to check IsDone itself.
void PollUntilDone(CurlWeb& web, const WebRequest& r) {
  for (int i = 0; i < 1000 && !r.IsDone(); ++i) {
    web.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The returned pointer is what keeps the request alive: the device does not hold it, so dropping
// it early would end the transfer. Only a request that never finishes is reported here; a failed
// one comes back for the caller to judge.
std::shared_ptr<WebRequest> Fetch(CurlWeb& web, Kind kind, const std::string& url, const FormFields& form = {}) {
  auto r = std::make_shared<WebRequest>();
  web.Start(r, kind, url, form);
  PollUntilDone(web, *r);
  EXPECT_TRUE(r->IsDone()) << url;
  return r;
}

// The length is given because the zero bytes would otherwise end the string. It covers the 8-byte
// signature, the 4-byte chunk length and the 4 letters of IHDR, 16 in all, with no pixel data
// behind them.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

HttpReply Route(const HttpRequest& req) {
  if (req.path == "/version.txt") return {200, "\xEF\xBB\xBFTrue"};
  if (req.path == "/pic.png") return {200, kPng};
  if (req.path == "/form") return {200, "Success!"};
  if (req.path == "/missing") return {404, "Error 404"};
  if (req.path == "/broken") return {500, "oops"};
  if (req.path == "/big") return {200, std::string(4096, 'x')};
  // The last value holds the answer back well past the 300 ms limit of the failure test, and keeps
  // the transfer open while another test lets its request go.
  if (req.path == "/slow") return {200, "late", {}, 1500};
  // The target is a plain http address. The failure test expects the refusal text and not a
  // connection error, which shows that the redirect is stopped before the target is tried.
  if (req.path == "/to-http") return {302, "", {{"Location", "http://127.0.0.1:1/plain"}}};
  if (req.path == "/to-https") return {302, "", {{"Location", "/version.txt"}}};
  return {404, ""};
}

TEST(CurlWebHttps, GetPostAndPictureOverVerifiedHttps) {
  HttpsServer server(Route);
  CurlWeb web(Trusting(server));

  auto text = Fetch(web, Kind::Text, server.Url("/version.txt"));
  ASSERT_TRUE(text->Succeeded()) << text->Error();
  EXPECT_EQ(text->Text(), "\xEF\xBB\xBFTrue") << "the body's bytes as sent, byte-order mark included";

  auto post = Fetch(web, Kind::Post, server.Url("/form"), {{"username", "Ann"}, {"password", "$2a$10$x/y+z"}});
  ASSERT_TRUE(post->Succeeded()) << post->Error();
  // Fetch has already waited for the answer, so the newest request on the server is this POST.
  const HttpRequest sent = server.Requests().back();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.headers.at("content-type"), "application/x-www-form-urlencoded");
  // ParseForm undoes the escaping, so the hash must survive the round trip. A bare "+" in a form
  // body would be read as a space, and the "$" and "/" must come back unchanged too.
  EXPECT_EQ(test::ParseForm(sent.body),
            (std::vector<std::pair<std::string, std::string>>{{"username", "Ann"}, {"password", "$2a$10$x/y+z"}}));

  auto pic = Fetch(web, Kind::Picture, server.Url("/pic.png"));
  ASSERT_TRUE(pic->Succeeded()) << pic->Error();
  // A nonzero runtimeId is the key under which the picture's bytes are kept in RuntimeTextures; 0
  // means there is no picture.
  ASSERT_NE(pic->Texture().runtimeId, 0);
  auto bytes = engine::RuntimeTextures::Find(pic->Texture().runtimeId);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, kPng);

  // The Location sent here is only a path, so it has to be resolved against the https address of
  // the first request.
  auto followed = Fetch(web, Kind::Text, server.Url("/to-https"));
  EXPECT_TRUE(followed->Succeeded()) << "a redirect that stays on https is followed: " << followed->Error();
  EXPECT_EQ(web.InFlight(), 0u);
}

TEST(CurlWebHttps, FailuresCarryTheTextsTheGameCompares) {
  HttpsServer server(Route);
  // Both limits are chosen against the routes: /slow overruns 300 ms and the 4096 bytes of /big
  // overrun 1024, while the other answers stay well below.
  CurlWeb::Limits quick = Trusting(server);
  quick.totalTimeoutMs = 300;
  quick.maxBodyBytes = 1024;
  CurlWeb web(quick);
  struct Case {
    const char* what;
    std::string url;
    std::string error;
  };
  const Case cases[] = {
      {"server error", server.Url("/broken"), "500 Internal Server Error"},
      {"missing page", server.Url("/missing"), "404 Not Found"},
      {"closed port", "https://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x",
       "Cannot connect to destination host"},
      {"unknown host", "https://no-such-host.invalid/x", "Cannot resolve destination host"},
      {"redirect to http", server.Url("/to-http"), "Redirect away from https refused"},
      {"slow answer", server.Url("/slow"), "Request timeout"},
      {"oversized body", server.Url("/big"), "the answer is larger than allowed"},
      {"not a web address", "file:///etc/hostname", "Only http and https addresses are fetched"},
  };
  // All rows share one CurlWeb, so a failure must leave it fit for the next request. The error is
  // compared as a whole string, and any change of wording fails the row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = Fetch(web, Kind::Text, c.url);
    EXPECT_FALSE(r->Succeeded());
    EXPECT_EQ(r->Error(), c.error);
  }
  // Counting from here shows that the picture request did reach the server once, so it failed over
  // its body, which is text and not PNG, and not over the connection.
  const std::size_t before = server.RequestCount();
  auto notPng = Fetch(web, Kind::Picture, server.Url("/version.txt"));
  EXPECT_FALSE(notPng->Succeeded());
  EXPECT_EQ(notPng->Texture().runtimeId, 0);
  EXPECT_EQ(server.RequestCount(), before + 1);
}

TEST(CurlWebHttps, AnUntrustedCertificateIsRefused) {
  HttpsServer server(Route);
  CurlWeb web;  // trusts only the system's authorities
  auto r = Fetch(web, Kind::Text, server.Url("/version.txt"));
  EXPECT_FALSE(r->Succeeded());
  // The wording is left open here; what matters is that some reason is given and that no part of
  // the body gets through.
  EXPECT_FALSE(r->Error().empty());
  EXPECT_TRUE(r->Text().empty());

  HttpsServer other(Route);
  // The client is given the authority file of one server and then asks the other, so having some
  // extra authority configured is not enough.
  CurlWeb trustsOther(Trusting(other));
  auto wrong = Fetch(trustsOther, Kind::Text, server.Url("/version.txt"));
  EXPECT_FALSE(wrong->Succeeded()) << "another server's certificate does not vouch for this one";
}

TEST(CurlWebHttps, ARequestLetGoIsDroppedWithoutAnswer) {
  HttpsServer server(Route);
  CurlWeb web(Trusting(server));
  auto r = std::make_shared<WebRequest>();
  // A weak pointer sees when the request is destroyed without prolonging its life.
  std::weak_ptr<WebRequest> watch = r;
  web.Start(r, Kind::Text, server.Url("/slow"), {});
  // This poll runs while the answer is still held back, so the transfer is open when the request
  // is dropped.
  web.Poll();
  EXPECT_EQ(web.InFlight(), 1u);
  r.reset();  // the asker is gone (its Routine ended)
  EXPECT_TRUE(watch.expired()) << "the device does not keep the request alive";
  web.Poll();
  EXPECT_EQ(web.InFlight(), 0u) << "its transfer is ended at the next poll";
}

}  // namespace
}  // namespace zk::native
