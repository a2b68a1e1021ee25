// The score mode's level controller.
#include "levels/score_mode.h"

#include <cstdint>
#include <string>

#include "enemies/enemy_common.h"
#include "vocabulary/names.h"
#include "vocabulary/stored_keys.h"

namespace zk {

ZK_REGISTER_SCRIPT(ScoreMode)

namespace {
constexpr float kFallOutHeight = -14;   // world units
constexpr int kFallOutDamage = 500;
constexpr int kScoreTable = 0;
}  // namespace

void ScoreMode::Describe(Describer& d) {
  spawner.Describe(d);
  d.PerScene("Player", Player);
  d.PerScene("PlayerCode", PlayerCode);
  d.PerScene("MusicPlayer", MusicPlayer);
  d.PerScene("ScoreText", ScoreText);
  d.PerScene("RunScoreText", RunScoreText);
  d.PerScene("BestText", BestText);
  d.Runtime("Score", Score);
  d.Runtime("done", done);
  d.Op(names::kAddKey, &ScoreMode::AddKey);
}

void ScoreMode::Start() {
  if (SettingsStore::GetInt(stored::kMusicOFF) == 1 && MusicPlayer) MusicPlayer->SetEnabled(false);
  Cursor::SetVisible(false);
}

void ScoreMode::Update() {
  spawner.CountLive();
  if (ScoreText) ScoreText->text = "Score: " + std::to_string(Score) + " points";

  // Repeats every frame while the player stays below, until the player is dead.
  if (Player && Player->Position().y < kFallOutHeight) SendNamedMessage(PlayerCode, names::kHit, kFallOutDamage);

  if (PlayerIsDead(Player) && !done) {
    // "HighScore" is shared with the streamer show, which may leave a negative best there.
    const int best = SettingsStore::GetInt(stored::kHighScore);
    // Under the death line: what this run made, and how it stands against the best.
    if (RunScoreText) RunScoreText->text = "Score: " + std::to_string(Score) + " points";
    if (BestText) BestText->text = Score > best ? "New best!" : "Best: " + std::to_string(best);
    if (Score > best) {
      SettingsStore::SetInt(stored::kHighScore, Score);
      const std::string extra =
          std::string("Cheating? ") + (SettingsStore::GetInt(stored::kCM) == 1 ? "Yes" : "No") + ".";
      // The run that made the best goes with it, and is kept beside it for a later sync.
      const std::optional<RunRecord> run = Runs::ThisRound();
      if (run) Runs::KeepAsBest(*run);
      GameService::AddScore({kScoreTable, Score, std::to_string(Score), extra, run}, &ScoreMode::ScoreAdded);
    }
    Runs::RoundEnded(Score);
    done = true;
  }

  // Spawning goes on behind the death screen until the scene is reloaded.
  spawner.Step(true);
}

void ScoreMode::AddKey(int points) {
  // No clamping: the sum wraps at 32 bits as the game's int does, without overflowing in C++.
  Score = static_cast<int>(static_cast<std::uint32_t>(Score) + static_cast<std::uint32_t>(points));
}

void ScoreMode::ScoreAdded(bool success) {
  App::Log(std::string("Score Add ") + (success ? "Successful" : "Failed") + ".");
  if (!GameService::InterfacePresent()) return;
  GameService::Notify(success ? "Your Score is uploaded successfully!" : "Your Highscore is saved until you sync...");
}

}  // namespace zk
