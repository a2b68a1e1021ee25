// The menus' account buttons: each asks the service for the session first and answers with a
// window, a notice, or the uploads.
#include "menus/account_buttons.h"

#include <optional>
#include <string>

#include "menus/main_menu.h"
#include "vocabulary/stored_keys.h"
#include "vocabulary/trophies.h"

namespace zk::account_buttons {

namespace {
// Turns a press of a menu's account button into requests to the game service and notices to the
// player. Trophies, leaderboards and sync first ask for the session, and their answers pass
// through GuardedBy so that they are tied to the asking menu. An empty answer means the check
// failed, while a present one counts as an answer whatever its value.
constexpr int kScoreTable = 0;
constexpr const char* kTrophiesRefused = "You must be signed in to show your trophies...";
constexpr const char* kLeaderboardHint = "Sign in to upload your high score to the scoreboard!";
constexpr const char* kCantSync = "Can't sync... You're not signed in!";
constexpr const char* kCheater = "Because of your account CHEATER status, your device can't Sync...";
constexpr const char* kSyncStarted = "Syncing started...";
constexpr const char* kScoreUploaded = "Your Highscore is uploaded successfully!";
constexpr const char* kScoreProblem = "There was a problem while uploading your Highscore...";

void SetShown(const Ref<SceneObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

// Second half of Sync, run once the session answer is in. Each way out hides the busy indicator
// that Sync showed, so a new early return must do the same or the indicator stays up.
void SyncAnswered(std::optional<bool> answer, const TextureRef& warning, const Ref<SceneObject>& busy) {
  if (!answer) {
    App::Log(kSessionFailed);
    GameService::Notify(kCantSync, warning);
    SetShown(busy, false);
    return;
  }
  // Stops before anything is sent: neither the score nor the trophies go up from a device with
  // this flag set.
  if (SettingsStore::GetInt(stored::kCM) == 1) {
    GameService::Notify(kCheater);
    SetShown(busy, false);
    return;
  }
  GameService::Notify(kSyncStarted);
  const int best = SettingsStore::GetInt(stored::kHighScore);
  const std::string extra = std::string("Cheating? ") + (SettingsStore::GetInt(stored::kCM) == 1 ? "Yes" : "No") + ".";
  // The answers may come after the menu is gone; the notices need nothing of it but the icon.
  const TextureRef icon = warning;
  // The stored best goes with the run kept beside it, when one is.
  GameService::AddScore({kScoreTable, best, std::to_string(best), extra, Runs::KeptBest()}, [icon](bool success) {
    App::Log(std::string("Score Add ") + (success ? "Successful" : "Failed") + ".");
    if (success) {
      GameService::Notify(kScoreUploaded);
    } else {
      GameService::Notify(kScoreProblem, icon);
    }
  });
  if (!Input::IsWebBuild()) {
    for (const trophies::Trophy* t : trophies::SyncList()) {
      // Only trophies recorded as 1 on this device are sent again. Each has its own answer, so
      // three failed uploads give three notices.
      if (SettingsStore::GetInt(t->key) != 1) continue;
      GameService::UnlockTrophy(t->serviceId, [icon](bool success) {
        if (success) {
          App::Log(trophies::kLogSuccess);
        } else {
          App::Log(trophies::kLogFailure);
          GameService::Notify(trophies::kNoticeUploadProblem, icon);
        }
      });
    }
  }
  // Hidden once the uploads have been requested; their results are reported by notices alone.
  SetShown(busy, false);
}
}  // namespace

// Goes straight to the sign-in window, without a session check.
void SignIn() { GameService::ShowSignIn(); }

void ShowTrophies(const Script& menu, const TextureRef& warning) {
  GameService::CheckSession(GuardedBy(menu, [warning](std::optional<bool> answer) {
    if (answer) {
      App::Log(MainMenu::SessionLine(*answer));
      GameService::ShowTrophies();
    } else {
      App::Log(kSessionFailed);
      GameService::Notify(kTrophiesRefused, warning);
    }
  }));
}

void ShowLeaderboards(const Script& menu) {
  GameService::CheckSession(GuardedBy(menu, [](std::optional<bool> answer) {
    if (answer) {
      App::Log(MainMenu::SessionLine(*answer));
    } else {
      App::Log(kSessionFailed);
      GameService::Notify(kLeaderboardHint);
    }
    // Runs on both branches: without a session the player gets the hint and still sees the
    // leaderboards, whereas ShowTrophies opens nothing.
    GameService::ShowLeaderboards();
  }));
}

void Sync(const Script& menu, const TextureRef& warning, const Ref<SceneObject>& busy) {
  SetShown(busy, true);
  GameService::CheckSession(GuardedBy(menu, [warning, busy](std::optional<bool> answer) {
    SyncAnswered(answer, warning, busy);
  }));
}

}  // namespace zk::account_buttons
