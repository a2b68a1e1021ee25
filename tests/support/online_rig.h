// A headless world wired to a loopback HTTPS server as the maker's server, with the game's real
// web device and password hash, and the online settings pointing at that server.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "backends/desktop/crypt_hasher.h"
#include "backends/desktop/curl_web.h"
#include "tests/support/fixture.h"
#include "tests/support/https_server.h"
#include "vocabulary/online_settings.h"

namespace zk::test {

inline constexpr const char* kTestSalt = "$2a$10$ZarnikAwardsSaltValue.";
inline constexpr const char* kTestToken =
    "Zk7!token-For_The/Award+Claim=Only?Tests#0123456789abcdefghijklmnopqrstu";  // 72 characters
inline constexpr const char* kTestSupport = "support@tolvane.invalid";
inline constexpr const char* kTestSite = "https://www.tolvane.invalid";

struct OnlineRig {
  std::unique_ptr<HttpsServer> server;
  std::shared_ptr<native::CurlWeb> web;
  std::unique_ptr<Fixture> fx;

  // `awardServer` empty: the loopback server itself.
  // `assetsDir` empty: the game's own assets.
  explicit OnlineRig(HttpsServer::Handler handler, std::string awardServer = {},
                     std::map<std::string, std::string> extra = {}, std::string assetsDir = {}) {
    server = std::make_unique<HttpsServer>(std::move(handler));
    native::CurlWeb::Limits limits;
    limits.caFile = server->CaFile();
    limits.totalTimeoutMs = 5000;
    web = std::make_shared<native::CurlWeb>(limits);
    FixtureOptions o;
    o.web = web;
    o.hasher = std::make_shared<native::CryptHasher>();
    o.version = "2.3.1";
    o.settings = {{online::kAwardServer, awardServer.empty() ? server->Url() : awardServer},
                  {online::kAwardSalt, kTestSalt},
                  {online::kAwardFormToken, kTestToken},
                  {online::kSupportAddress, kTestSupport},
                  {online::kSiteAddress, kTestSite},
                  {online::kDownloadPage, "https://www.tolvane.invalid/zarnik/download"}};
    for (int i = 0; i < 7; ++i)
      o.settings[online::kNewsDocuments[i]] = server->Url("/news/" + std::to_string(i + 1));
    o.settings[online::kVersionDocument] = server->Url("/version.txt");
    for (auto& [k, v] : extra) o.settings[k] = v;
    if (!assetsDir.empty()) o.assetsDir = assetsDir;
    fx = std::make_unique<Fixture>(o);
  }

  // Steps frames of `dt` until `done` holds, giving the network a moment between frames;
  // false when it has not come true within `frames` frames.
  bool StepUntil(const std::function<bool()>& done, int frames = 3000, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      fx->Step(1, dt);
      if (web->InFlight()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
};

}  // namespace zk::test
