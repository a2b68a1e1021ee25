// The main menu's Script: its start, the music rule of every frame, its buttons' operations and
// the account functions of the online game service.
#include "menus/main_menu.h"

#include "menus/account_buttons.h"

#include <array>

#include "vocabulary/stored_keys.h"
#include "vocabulary/trophies.h"

namespace zk {

// Drives the menu from the stored settings: Start writes them into the labels and launches three
// timed routines, Update reapplies the music switch and the score mode lock each frame, and the
// button operations read or change the same settings. One alert panel serves both the new-game and
// the exit question, and NewGame remembers which action a "yes" stands for. Scene changes go
// through Load, which raises the loading panel first. Account buttons are passed on to
// account_buttons.
ZK_REGISTER_SCRIPT(MainMenu)

namespace {
constexpr const char* kMenuVideo = "Quirbo_01 (1).mp4";
constexpr double kVideoDelay = 1.0;        // seconds of game time
constexpr double kCheckUserDelay = 2.0;    // seconds of game time
constexpr double kTrophyWait = 60.0;       // seconds of game time

constexpr const char* kNewGameQuestion = "Are you sure you want to start a New Game? Your progress will be lost!";
constexpr const char* kStoryFinishedQuestion =
    "You have completed Story Mode. Are you sure you want to start a New Game? Your Story Mode progress will be "
    "lost and You can't play Score Mode until you finish Story Mode again! However, Your high score is saved.";
// The trailing space separates the question from the farewell that ShowExit appends.
constexpr const char* kExitQuestion = "Are you sure you want to Exit the game? ";

// The size is also the upper bound of the draw in ShowExit. Keep it equal to the number of lines:
// a larger size would leave null entries at the end, which cannot be joined to the question.
constexpr std::array<const char*, 11> kFarewells = {
    "Atleast stay for the night...",
    "Users' experience would be terrible without you killing Ads!",
    "Ads get stronger when you're away.",
    "Please don't leave :[",
    "Come back soon...",
    "We love you :)",
    "Take care brother...",
    "Thanks for playing so far!",
    "Bring chips next time you come :)))",
    "Atleast help me do the dishes :/",
    "Please stay more :(",
};

constexpr const char* kSignedIn = "You are signed in!";
constexpr const char* kNotSignedIn = "You're not signed in!";

void SetShown(const Ref<SceneObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}
}  // namespace

// "CheckUser" and "AchievementWait" are bound to their Start... counterparts, not to the routines
// themselves. The kept button colour is not declared here.
void MainMenu::Describe(Describer& d) {
  d.PerScene("warning", warning);
  d.PerScene("ExitButton", ExitButton);
  d.PerScene("LoadingPanel", LoadingPanel);
  d.PerScene("loadingGJ", loadingGJ);
  d.PerScene("AlertPanel", AlertPanel);
  d.PerScene("AlertText", AlertText);
  d.PerScene("InfoPanel", InfoPanel);
  d.PerScene("HelpPanel", HelpPanel);
  d.PerScene("MMInfoText", MMInfoText);
  d.PerScene("Title", Title);
  d.PerScene("Button1Text", Button1Text);
  d.PerScene("Button2Text", Button2Text);
  d.PerScene("HighScoreText", HighScoreText);
  d.PerScene("MusicPlayer", MusicPlayer);
  d.PerScene("menuPlayer", menuPlayer);
  d.PerScene("ScoreModeButton", ScoreModeButton);
  d.Runtime("NewGame", NewGame);
  d.Op("StartStoryMode", &MainMenu::StartStoryMode);
  d.Op("StartNewGame", &MainMenu::StartNewGame);
  d.Op("ScoreMode", &MainMenu::ScoreMode);
  d.Op("Credits", &MainMenu::Credits);
  d.Op("MusicToggle", &MainMenu::MusicToggle);
  d.Op("SubToggle", &MainMenu::SubToggle);
  d.Op("ShowExit", &MainMenu::ShowExit);
  d.Op("AlertYes", &MainMenu::AlertYes);
  d.Op("AlertNo", &MainMenu::AlertNo);
  d.Op("OpenURL", &MainMenu::OpenURL);
  d.Op("LoadLevel", &MainMenu::LoadLevel);
  d.Op("ResetEverything", &MainMenu::ResetEverything);
  d.Op("ActivateCheat", &MainMenu::ActivateCheat);
  d.Op("CheckUser", &MainMenu::StartCheckUser);
  d.Op("AchievementWait", &MainMenu::StartAchievementWait);
  d.Op("SignIn", &MainMenu::SignIn);
  d.Op("ShowThrophies", &MainMenu::ShowThrophies);
  d.Op("ShowLeaderboards", &MainMenu::ShowLeaderboards);
  d.Op("ShowReplays", &MainMenu::ShowReplays);
  d.Op("Sync", &MainMenu::Sync);
}

const char* const MainMenu::kScoreModeOpen = "Score Mode";
const char* const MainMenu::kScoreModeLocked = "Score Mode (locked)";

// Draws outside the list fall back to the first line: 10 gives the last of the eleven, while 11 or
// -1 gives the first.
const char* MainMenu::FarewellLine(int draw) {
  return draw >= 0 && draw < static_cast<int>(kFarewells.size()) ? kFarewells[draw] : kFarewells[0];
}

// Also used by account_buttons, so both log a session answer in the same words.
std::string MainMenu::SessionLine(bool answer) { return std::string("Session ") + (answer ? "True" : "False"); }

void MainMenu::Start() {
  if (Input::IsWebBuild()) SetShown(ExitButton, false);
  StartRoutine(SetVideo());
  SettingsStore::SetInt(stored::kHTMLFirstTime, 0);
  // Only 0 and 1 name a state; any other stored value leaves the label as the scene has it.
  const int music = SettingsStore::GetInt(stored::kMusicOFF);
  if (Button1Text && music == 1) Button1Text->text = "Music: OFF";
  if (Button1Text && music == 0) Button1Text->text = "Music: ON";
  const int subtitles = SettingsStore::GetInt(stored::kSubOFF);
  if (Button2Text && subtitles == 1) Button2Text->text = "Subtitles: OFF";
  if (Button2Text && subtitles == 0) Button2Text->text = "Subtitles: ON";
  if (HighScoreText)
    HighScoreText->text = "High Score = " + std::to_string(SettingsStore::GetInt(stored::kHighScore)) + " points";
  // Other scenes hide the cursor, as score mode does in its Start, so the menu has to bring it
  // back.
  Cursor::SetLocked(false);
  Cursor::SetVisible(true);
  StartRoutine(CheckUser());
  StartRoutine(AchievementWait());
}

void MainMenu::Update() {
  // Read every frame, so a switch, a reset or the cheat takes effect on the music at once.
  const int music = SettingsStore::GetInt(stored::kMusicOFF);
  // Two separate tests rather than an else: a stored value other than 0 or 1 leaves the player as
  // it is.
  if (MusicPlayer && music == 1) MusicPlayer->SetEnabled(false);
  if (MusicPlayer && music == 0) MusicPlayer->SetEnabled(true);
  ShowScoreModeLock(SettingsStore::GetInt(stored::kProgress) != stored::kStoryCompleted);
}

void MainMenu::ShowScoreModeLock(bool locked) {
  // A locked mode looks it: the button greyed and see-through, its label dimmed and saying so.
  // Its click still explains what opens it (the info panel).
  if (!ScoreModeButton) return;
  if (auto* image = ScoreModeButton->GetComponent<Image>()) {
    // The scene's colour has to be saved before the first grey is written, and only once. Saving
    // it on a later locked frame would keep the grey, and the button would never look open again.
    if (!scoreModeColourKept) {
      scoreModeColour = image->color;
      scoreModeColourKept = true;
    }
    image->color = locked ? Color{0.22f, 0.22f, 0.25f, 0.75f} : scoreModeColour;
  }
  if (auto* label = ScoreModeButton->GetComponent<Text>()) {
    // Unlike the image, the label does not get its scene colour back: unlocked, it takes the
    // default Color.
    label->color = locked ? Color{0.6f, 0.6f, 0.64f, 1} : Color{};
    label->text = locked ? kScoreModeLocked : kScoreModeOpen;
  }
}

Routine MainMenu::SetVideo() {
  co_await WaitSeconds(kVideoDelay);
  if (menuPlayer) menuPlayer->SetFile(kMenuVideo);
}

Routine MainMenu::AchievementWait() {
  // The count starts over each time the routine is started, since no partial time is stored.
  co_await WaitSeconds(kTrophyWait);
  trophies::Unlock(trophies::keys::kExplodingHeadSyndrome);
}

// Only puts the question up. The caller sets NewGame where "yes" should start a new game, because
// AlertYes looks at that flag and not at the text.
void MainMenu::Ask(const std::string& question) {
  if (AlertText) AlertText->text = question;
  SetShown(AlertPanel, true);
}

void MainMenu::Load(const std::string& scene) {
  SetShown(LoadingPanel, true);
  zk::LoadScene(scene);
}

void MainMenu::StartStoryMode() {
  const int progress = SettingsStore::GetInt(stored::kProgress);
  if (progress == stored::kStoryCompleted) {
    // A finished story has no scene to continue with, so the button offers a new game instead. The
    // return keeps the scene load below from running before the player has answered.
    Ask(kStoryFinishedQuestion);
    NewGame = true;
    return;
  }
  Load(stored::StorySceneForProgress(progress));
}

void MainMenu::StartNewGame() {
  // With progress 0 there is nothing to lose, so the game starts without a question, by the same
  // two steps AlertYes takes.
  if (SettingsStore::GetInt(stored::kProgress) == 0) {
    stored::NewGame();
    Load("Room1");
    return;
  }
  Ask(kNewGameQuestion);
  NewGame = true;
}

void MainMenu::ScoreMode() {
  // The same test as the lock in Update, so the button's look and its click agree.
  if (SettingsStore::GetInt(stored::kProgress) == stored::kStoryCompleted) {
    Load("ScoreMode");
  } else {
    SetShown(InfoPanel, true);
  }
}

void MainMenu::Credits() { Load("Credits"); }

void MainMenu::LoadLevel(const std::string& scene) { Load(scene); }

// Flips a stored "off" switch, where 0 means on and 1 means off, and sets the label to match; a
// null label still flips the setting. Stored values other than 0 and 1 change nothing.
void MainMenu::Toggle(const char* key, Text* label, const char* onText, const char* offText) {
  const int v = SettingsStore::GetInt(key);
  if (v == 0) {
    if (label) label->text = offText;
    SettingsStore::SetInt(key, 1);
  }
  // Tests v, the value read before the first branch wrote. From 0 that branch stores 1, and
  // without the v != 0 test this one would see the 1 and switch straight back to 0.
  if (v != 0 && SettingsStore::GetInt(key) == 1) {
    if (label) label->text = onText;
    SettingsStore::SetInt(key, 0);
  }
}

void MainMenu::MusicToggle() { Toggle(stored::kMusicOFF, Button1Text.Get(), "Music: ON", "Music: OFF"); }

void MainMenu::SubToggle() { Toggle(stored::kSubOFF, Button2Text.Get(), "Subtitles: ON", "Subtitles: OFF"); }

void MainMenu::ShowExit() {
  // Leaves NewGame as it is: a new-game question asked before and never answered "no" still
  // makes the next "yes" start a new game.
  Ask(std::string(kExitQuestion) + FarewellLine(Random::Range(0, static_cast<int>(kFarewells.size()))));
}

// Answers whichever question the panel shows: with NewGame set it resets the story and loads the
// first room, otherwise it quits.
void MainMenu::AlertYes() {
  if (NewGame) {
    stored::NewGame();
    Load("Room1");
    return;
  }
  SetShown(LoadingPanel, true);
  App::Quit();
}

void MainMenu::AlertNo() {
  SetShown(AlertPanel, false);
  // Clearing the flag matters for the next question: left set, a later "yes" to the exit question
  // would start a new game instead of quitting.
  NewGame = false;
}

void MainMenu::OpenURL(const std::string& address) { App::OpenURL(address); }

// Reaches further than a new game: the high score, the switches and the recorded trophies are in
// the same store and go with the progress.
void MainMenu::ResetEverything() { SettingsStore::DeleteAll(); }

void MainMenu::ActivateCheat() { stored::CheatMode(); }

// --- the online functions --------------------------------------------------------------------

Routine MainMenu::CheckUser() {
  // Shown before the delay, so the indicator covers both the two seconds of waiting and the
  // service's reply.
  SetShown(loadingGJ, true);
  co_await WaitSeconds(kCheckUserDelay);
  // The callback uses this menu's fields through this, so it has to stay wrapped in GuardedBy: the
  // reply can come after the player has left the scene.
  GameService::CheckSession(GuardedBy(*this, [this](std::optional<bool> answer) {
    if (answer) {
      App::Log(SessionLine(*answer));
      GameService::Notify(kSignedIn);
    } else {
      App::Log(account_buttons::kSessionFailed);
      GameService::Notify(kNotSignedIn, warning);
    }
    SetShown(loadingGJ, false);
  }));
}

void MainMenu::SignIn() { account_buttons::SignIn(); }
void MainMenu::ShowThrophies() { account_buttons::ShowTrophies(*this, warning); }
void MainMenu::ShowLeaderboards() { account_buttons::ShowLeaderboards(*this); }
void MainMenu::ShowReplays() { Runs::ShowReplays(); }
// Lends loadingGJ as the busy indicator, the same object CheckUser shows during its own check.
void MainMenu::Sync() { account_buttons::Sync(*this, warning, loadingGJ); }

}  // namespace zk
