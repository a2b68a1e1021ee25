// The online game service: session check, trophies, scores, data store, notices, windows.
// Every request returns at once; its callback runs once, later, on the game thread, also
// after the asking object is gone: a callback that uses its Script wraps itself in GuardedBy.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets.h"
#include "platform/score_entry.h"

namespace zk {

namespace GameService {
// Yes, no, or no answer (std::nullopt).
using SessionCallback = std::function<void(std::optional<bool>)>;
using DoneCallback = std::function<void(bool success)>;

void CheckSession(SessionCallback done);
void UnlockTrophy(int trophyId, DoneCallback done);
// Posts one score (with the run that made it, when the Script gives one).
void AddScore(const ScoreEntry& score, DoneCallback done);
// Sets an entry of the service's data store (`global`: shared by all players).
void SetData(std::string_view key, std::string_view value, bool global, DoneCallback done);
// Queues a notice, shown in turn, with an optional icon.
void Notify(std::string_view text, const TextureRef& icon = {});
// True when the scene carries the service's interface object (the notice display).
bool InterfacePresent();
void ShowSignIn();
void ShowTrophies();
void ShowLeaderboards();
}  // namespace GameService

}  // namespace zk
