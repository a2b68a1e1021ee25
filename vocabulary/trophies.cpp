// The trophy procedure, written once for every unlocking Script.
#include "vocabulary/trophies.h"

#include <algorithm>
#include <string>

#include "platform/app.h"
#include "platform/game_service.h"
#include "platform/settings_store.h"

namespace zk::trophies {

const Trophy* Find(std::string_view key) {
  for (const Trophy& t : kTable)
    if (key == t.key) return &t;
  return nullptr;
}

std::vector<const Trophy*> SyncList() {
  std::vector<const Trophy*> out;
  for (const Trophy& t : kTable)
    if (t.syncOrder > 0) out.push_back(&t);
  std::sort(out.begin(), out.end(), [](const Trophy* a, const Trophy* b) { return a->syncOrder < b->syncOrder; });
  return out;
}

std::string Title(const Trophy& trophy) { return trophy.title; }

void StandardCallback(bool success) {
  if (success) {
    App::Log(kLogSuccess);
    GameService::Notify(kNoticeUploaded);
  } else {
    App::Log(kLogFailure);
    GameService::Notify(kNoticeSavedUntilSync);
  }
}

void UnlockWithoutCheck(std::string_view key) {
  const Trophy* t = Find(key);
  if (!t) {
    App::Log("No trophy is stored under \"" + std::string(key) + "\"");
    return;
  }
  // The player sees which trophy it was at once; the service's answer follows with its own notice.
  GameService::Notify(std::string(kNoticeUnlockedPrefix) + Title(*t));
  GameService::UnlockTrophy(t->serviceId, StandardCallback);
  SettingsStore::SetInt(t->key, 1);
}

void Unlock(std::string_view key) {
  if (SettingsStore::GetInt(key) == 1) return;
  UnlockWithoutCheck(key);
}

}  // namespace zk::trophies
