// The streamer show's level controller.
#include "levels/quirbo_manager.h"

#include <cstdint>
#include <string>

#include "levels/score_mode.h"
#include "enemies/enemy_common.h"
#include "vocabulary/names.h"
#include "vocabulary/stored_keys.h"
#include "vocabulary/trophies.h"

namespace zk {

ZK_REGISTER_SCRIPT(QuirboManager)

namespace {
constexpr float kDoorReach = 1;         // world units between the controller and the player
constexpr float kFallOutHeight = -17;   // world units
constexpr int kFallOutDamage = 500;
constexpr int kScoreTable = 0;
constexpr int kQuirboTrophyAbove = 699999;
constexpr int kLazyDev = 1, kBriskoPlayer = 2;  // "SetAchievement" arguments
}  // namespace

const std::array<const char*, 8> QuirboManager::kGreetings = {
    "AGAIN...", "OOF!!!", "CHAMPION", "LET'S ROLL", "NICE TRY", "DON'T GIVE UP", "LET'S GO", "LET'S KILL"};

const std::array<const char*, 8> QuirboManager::kPraise = {
    "NICE", "GOOD", "CHAMPION", "LEGENDARY", "QUIRBO", "KEEP AT IT", "GREAT", "KILLER"};

const std::array<const char*, 5> QuirboManager::kCommentaryLines = {
    "Grrr! That blob came out of nowhere!", "No no no! I was one jump from a record!",
    "How?! Who puts a hole in the floor?!", "What?! You walked right into it, chat!",
    "Argh! I quit! ...Okay, one more."};

const std::array<const char*, 10> QuirboManager::kRestartLines = {
    "I guess all of the good times have an end... We'll have some more this time :)",
    "Oh man, It's all just c-colory and stuff!",
    "Well, I think we need just a little more practice.",
    "heh, I guess that's why they made the Restart button; right?",
    "Ah, No worries no worries... We got this, *claps* woah! Let's GO!",
    "No problem man, Let's try one more time...",
    "Oh GOD I just hate... Ah here we go again...",
    "OOF! Let's hope we can beat our highscore this time! ha?",
    "My goodness it was so close! We got it this time, man We got it this time...",
    "Aw man, Okay; We can do this again!",
};

const char* const QuirboManager::kFirstEntryLine =
    "Hey everyone! The game I'm gonna play today is 'Quirbo'. Let's see what we can do!";

std::string QuirboManager::CommentaryFile(int n) { return "Angery_" + std::to_string(n) + " (1).mp4"; }

void QuirboManager::Describe(Describer& d) {
  spawner.Describe(d);
  d.PerScene("AnimatedScoreText", AnimatedScoreText);
  d.PerScene("AnimatedScoreTextAnimator", AnimatedScoreTextAnimator);
  d.PerScene("Player", Player);
  d.PerScene("PlayerCode", PlayerCode);
  d.PerScene("MyAudioSource", MyAudioSource);
  d.PerScene("MyVoice", MyVoice);
  d.PerScene("Subtitle", Subtitle);
  d.PerScene("MyAnimator", MyAnimator);
  d.PerScene("MusicPlayer", MusicPlayer);
  d.PerScene("ScoreText", ScoreText);
  d.PerScene("DyingHTML", DyingHTML);
  d.PerScene("commentary", commentary);
  d.Runtime("Score", Score);
  d.Runtime("opened", opened);
  d.Runtime("done", done);
  d.Runtime("finished", finished);
  d.Runtime("CanMusic", CanMusic);
  d.Op(names::kAddKey, &QuirboManager::AddKey);
  d.Op(names::kSetAchievement, &QuirboManager::SetAchievement);
}

void QuirboManager::Start() {
  if (SettingsStore::GetInt(stored::kMusicOFF) == 1) CanMusic = false;
  if (AnimatedScoreText) AnimatedScoreText->text = kGreetings[Random::Range(0, 8)];

  if (SettingsStore::GetInt(stored::kHTMLFirstTime) != 0) {
    // A reload after a death: the streamer comments, and the commentary waits for the next death.
    if (commentary) commentary->Object().SetActive(false);
    const int k = Random::Range(0, 10);
    if (k < static_cast<int>(DyingHTML.size())) {
      if (MyVoice) MyVoice->SetClip(DyingHTML[k]);
    } else {
      App::Log("QuirboManager: DyingHTML holds " + std::to_string(DyingHTML.size()) +
               " of the 10 restart lines; line " + std::to_string(k) + " has no voice");
    }
    ShowLine(kRestartLines[k]);
    if (MyVoice) MyVoice->Play();
  } else {
    // The first entry since a menu: the greeting belongs to what the commentary screen shows.
    if (MyVoice) MyVoice->Stop();
    ShowLine(kFirstEntryLine);
    SettingsStore::SetInt(stored::kHTMLFirstTime, 1);
  }

  // Only the line goes; the voice still speaks.
  if (SettingsStore::GetInt(stored::kSubOFF) == 1 && Subtitle) Subtitle->text.clear();
  Cursor::SetVisible(false);
}

void QuirboManager::ShowLine(const std::string& line) {
  if (!Subtitle) return;
  Subtitle->text = line;
  lineShown = line;
  lineLeavesAt = Time::GameTime() + LineSeconds(line);
}

void QuirboManager::Update() {
  // A line said leaves the screen (and with it its band); a newer line stays its own time.
  if (Subtitle && !lineShown.empty() && Time::GameTime() >= lineLeavesAt) {
    if (Subtitle->text == lineShown) Subtitle->text.clear();
    lineShown.clear();
  }

  if (Player && !opened && Distance(Object().Position(), Player->Position()) < kDoorReach) {
    if (MyAnimator) MyAnimator->SetTrigger("Open");
    if (MyAudioSource) MyAudioSource->Play();
    opened = true;
  }

  spawner.CountLive();
  if (ScoreText) ScoreText->text = "Score: " + std::to_string(Score) + " points";

  // Repeats every frame while the player stays below, until the player is dead.
  if (Player && Player->Position().y < kFallOutHeight) SendNamedMessage(PlayerCode, names::kHit, kFallOutDamage);

  if (PlayerIsDead(Player) && !finished) {
    if (MusicPlayer) MusicPlayer->Stop();
    const int n = Random::Range(1, 6);
    if (commentary) {
      // The commentary speaks for itself: the streamer's other lines (the greeting on its screen,
      // a restart line) end first, so that he never talks over himself.
      if (MyVoice) MyVoice->Stop();
      if (auto* greeting = commentary->Object().GetComponent<AudioSource>()) greeting->Stop();
      commentary->SetFile(CommentaryFile(n));
      if (SettingsStore::GetInt(stored::kSubOFF) != 1) ShowLine(kCommentaryLines[n - 1]);
      commentary->Object().SetActive(true);
      commentary->Play();
    }
    // Unlike the score mode, a negative run replaces any higher best, and a positive run a
    // negative one.
    const int best = SettingsStore::GetInt(stored::kHighScore);
    const std::optional<RunRecord> run = Runs::ThisRound();
    if (Score > best || (Score < 0 && Score < best)) {
      SettingsStore::SetInt(stored::kHighScore, Score);
      if (run) Runs::KeepAsBest(*run);
    }
    if (Score < 0) trophies::Unlock(trophies::keys::kWorseThanPotato);
    if (Score > kQuirboTrophyAbove) trophies::Unlock(trophies::keys::kQuirbo);
    if (GameService::InterfacePresent()) {
      const std::string extra = "Cheating (1: Yes, 0: No): " + std::to_string(SettingsStore::GetInt(stored::kCM));
      GameService::AddScore({kScoreTable, Score, std::to_string(Score), extra, run}, &ScoreMode::ScoreAdded);
    }
    Runs::RoundEnded(Score);
    finished = true;
  }

  spawner.Step(done);
}

void QuirboManager::OnTriggerEnter(Collider&) {
  // Anything inside before the door opened got in some other way.
  if (!opened) trophies::Unlock(trophies::keys::kStupid);
  if (!done) {
    if (MyAnimator) MyAnimator->SetTrigger("Close");
    if (CanMusic && MusicPlayer) MusicPlayer->Play();
    done = true;
  }
}

void QuirboManager::AddKey(int points) {
  // No clamping: the sum wraps at 32 bits as the game's int does, without overflowing in C++.
  Score = static_cast<int>(static_cast<std::uint32_t>(Score) + static_cast<std::uint32_t>(points));
  const std::string flash = points <= 0 ? std::to_string(points) + "!" : kPraise[Random::Range(0, 8)];
  if (AnimatedScoreText) AnimatedScoreText->text = flash;
  if (AnimatedScoreTextAnimator) AnimatedScoreTextAnimator->SetTrigger("Show");
}

void QuirboManager::SetAchievement(int index) {
  // The senders have read the keys already; the unlock here does not read them again.
  if (index == kBriskoPlayer) trophies::UnlockWithoutCheck(trophies::keys::kBriskoPlayer);
  else if (index == kLazyDev) trophies::UnlockWithoutCheck(trophies::keys::kLazyDev);
}

}  // namespace zk
