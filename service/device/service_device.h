// The game service device of the engine, on a service the game reaches through an AsyncApi
// (the embedded one or a server). It forwards the game's requests, keeps the notice queue for
// the display, and owns the service's windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/devices.h"
#include "service/device/async_api.h"
#include "service/device/service_windows.h"

namespace zk::service {

class ServiceDevice : public engine::GameServiceDevice {
 public:
  // `signedIn` receives the name after a sign-in in the window; by default it is stored under
  // "GJusername" in the settings store of the world being run.
  explicit ServiceDevice(std::shared_ptr<AsyncApi> api, std::function<void(const std::string&)> signedIn = {});

  void CheckSession(SessionCallback done) override;
  void UnlockTrophy(int trophyId, DoneCallback done) override;
  void AddScore(const ScoreEntry& score, DoneCallback done) override;
  void SetData(const std::string& key, const std::string& value, bool global, DoneCallback done) override;
  // The world keeps the notice queue and the display shows it; nothing to do here.
  void Notify(const std::string&, const TextureRef&) override {}
  void ShowSignIn() override { windows_.OpenSignIn(); }
  void ShowTrophies() override { windows_.OpenTrophies(); }
  void ShowLeaderboards() override { windows_.OpenLeaderboard(); }
  void ShowReplays(engine::DocumentStore& runs) override { windows_.OpenReplays(runs); }
  void Poll() override { api_->Poll(); }

  ServiceWindows& Windows() { return windows_; }
  AsyncApi& Api() { return *api_; }

 private:
  std::shared_ptr<AsyncApi> api_;
  ServiceWindows windows_;
};

}  // namespace zk::service
