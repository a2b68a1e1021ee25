/*
 * Passes the engine's service requests on to an AsyncApi and ties the service's windows to the
 * user name and trophy marks in the current world's settings store. The windows hold that api by
 * reference, so api_ is declared before them and outlives them.
 */
#include "service/device/service_device.h"

#include "engine/core/settings.h"
#include "engine/core/world.h"

namespace zk::service {

namespace {
void StoreUserName(const std::string& user) {
  // The store belongs to the running world; without one the name is not written, and the reads
  // below give an empty name or false.
  if (engine::World* w = engine::World::Current()) w->Store().SetString("GJusername", user);
}
std::string StoredUserName() {
  engine::World* w = engine::World::Current();
  return w ? w->Store().GetString("GJusername") : std::string();
}
// A trophy's stored key reads 1 once the device has earned it, whatever the service heard.
bool EarnedHere(const std::string& key) {
  engine::World* w = engine::World::Current();
  return w && w->Store().GetInt(key) == 1;
}
}  // namespace

// A custom signedIn replaces only the storing of the name: signing out still clears "GJusername",
// and the windows still read the name from there.
ServiceDevice::ServiceDevice(std::shared_ptr<AsyncApi> api, std::function<void(const std::string&)> signedIn)
    : api_(std::move(api)),
      windows_(*api_, ServiceWindows::Account{signedIn ? std::move(signedIn) : StoreUserName,
                                              [] { StoreUserName(""); }, StoredUserName, EarnedHere}) {}

void ServiceDevice::CheckSession(SessionCallback done) { api_->CheckSession(std::move(done)); }
void ServiceDevice::UnlockTrophy(int trophyId, DoneCallback done) { api_->UnlockTrophy(trophyId, std::move(done)); }
void ServiceDevice::AddScore(const ScoreEntry& score, DoneCallback done) {
  api_->AddScore(score, std::move(done));
}
void ServiceDevice::SetData(const std::string& key, const std::string& value, bool global, DoneCallback done) {
  api_->SetData(key, value, global, std::move(done));
}

}  // namespace zk::service
