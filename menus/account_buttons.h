// The account buttons of the menus: sign in, the trophies and leaderboard windows, and the
// re-send of the best score and the recorded trophies. Both the main menu and the web menu
// answer their buttons with these.
#pragma once

#include "platform/platform.h"

namespace zk::account_buttons {

// The menu log's line when the service gives no session answer.
inline constexpr const char* kSessionFailed = "Session Check Failed";

// `menu` is the asking menu: answers that need its fields come only while it lives. `warning`
// is the icon of the warning notices, `busy` the indicator shown while the service is asked.
void SignIn();
void ShowTrophies(const Script& menu, const TextureRef& warning);
void ShowLeaderboards(const Script& menu);
void Sync(const Script& menu, const TextureRef& warning, const Ref<SceneObject>& busy);

}  // namespace zk::account_buttons
