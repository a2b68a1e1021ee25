// The online game service: session check, trophies, scores, data store, notices, windows.
// Every request returns at once; its callback runs once, later, on the game thread, and is
// dropped if the Script that asked has been removed by then.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets.h"

namespace zk {

class Script;

namespace GameService {
// Yes, no, or no answer (std::nullopt).
using SessionCallback = std::function<void(std::optional<bool>)>;
using DoneCallback = std::function<void(bool success)>;

void CheckSession(Script& asker, SessionCallback done);
void UnlockTrophy(Script& asker, int trophyId, DoneCallback done);
void AddScore(Script& asker, int value, std::string_view displayText, int tableId,
              std::string_view extraText, DoneCallback done);
// Sets an entry of the service's data store (`global`: shared by all players).
void SetData(Script& asker, std::string_view key, std::string_view value, bool global,
             DoneCallback done);
// Queues a notice, shown in turn, with an optional icon.
void Notify(std::string_view text, const TextureRef& icon = {});
// True when the scene carries the service's interface object (the notice display).
bool InterfacePresent();
void ShowSignIn();
void ShowTrophies();
void ShowLeaderboards();
}  // namespace GameService

}  // namespace zk
