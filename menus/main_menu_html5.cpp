// The web main menu: labels and best score on start, the cursor and the music every frame,
// the six buttons and the account buttons.
#include "menus/main_menu_html5.h"

#include "menus/account_buttons.h"
#include "vocabulary/stored_keys.h"

namespace zk {

// Runs a menu whose two switches live in SettingsStore rather than in fields. Start reads the
// stored values into the labels, the switch buttons rewrite both the stored flag and its label,
// and Update reads the music flag each frame to bring the player into line. The flags are
// inverted: 1 means off and 0 means on. The remaining buttons show a panel, load the play scene,
// open the configured page or hand over to the account_buttons functions.
ZK_REGISTER_SCRIPT(MainMenuHTML5)

namespace {
constexpr const char* kPlayScene = "HTML 5";
constexpr const char* kMusicOff = "Music: OFF";
constexpr const char* kMusicOn = "Music: ON";
constexpr const char* kSubtitlesOff = "Subtitles: OFF";
constexpr const char* kSubtitlesOn = "Subtitles: ON";

// A label the scene leaves unset is skipped, so the callers need no check of their own.
void SetLabel(Ref<Text>& label, const std::string& text) {
  if (label) label->text = text;
}
}  // namespace

void MainMenuHTML5::Describe(Describer& d) {
  d.PerScene("LoadingPanel", LoadingPanel);
  d.PerScene("InfoPanel", InfoPanel);
  d.PerScene("HelpPanel", HelpPanel);
  d.PerScene("OptionsInfoText", OptionsInfoText);
  d.PerScene("Title", Title);
  d.PerScene("MusicPlayer", MusicPlayer);
  d.PerScene("Button5Text", Button5Text);
  d.PerScene("Button6Text", Button6Text);
  d.PerScene("HighScoreText", HighScoreText);
  d.PerScene("warning", warning);
  d.PerScene("loadingGJ", loadingGJ);
  d.Op("Button1", &MainMenuHTML5::Button1);
  d.Op("Button2", &MainMenuHTML5::Button2);
  d.Op("Button3", &MainMenuHTML5::Button3);
  d.Op("Button4", &MainMenuHTML5::Button4);
  d.Op("Button5", &MainMenuHTML5::Button5);
  d.Op("Button6", &MainMenuHTML5::Button6);
  d.Op("SignIn", &MainMenuHTML5::SignIn);
  d.Op("ShowThrophies", &MainMenuHTML5::ShowThrophies);
  d.Op("ShowLeaderboards", &MainMenuHTML5::ShowLeaderboards);
  d.Op("Sync", &MainMenuHTML5::Sync);
}

void MainMenuHTML5::Start() {
  // The next entry into the streamer show greets the player again.
  SettingsStore::SetInt(stored::kHTMLFirstTime, 0);
  SetLabel(HighScoreText, "High Score = " + std::to_string(SettingsStore::GetInt(stored::kHighScore)) + " points");
  SetLabel(Button6Text, SettingsStore::GetInt(stored::kMusicOFF) != 0 ? kMusicOff : kMusicOn);
  SetLabel(Button5Text, SettingsStore::GetInt(stored::kSubOFF) != 0 ? kSubtitlesOff : kSubtitlesOn);
  Cursor::SetVisible(true);
}

void MainMenuHTML5::Update() {
  // Set again on each frame, so a cursor hidden or locked by other code is usable again by the
  // next update.
  Cursor::SetVisible(true);
  Cursor::SetLocked(false);
  // Read on each frame because Button6 writes the flag and never touches the player; a value other
  // than 0 or 1 leaves the player as it is.
  const int musicOff = SettingsStore::GetInt(stored::kMusicOFF);
  if (MusicPlayer) {
    if (musicOff == 1) MusicPlayer->SetEnabled(false);
    else if (musicOff == 0 && !MusicPlayer->Enabled()) {
      // Switched back on: the player starts again, as it did when the menu opened.
      MusicPlayer->SetEnabled(true);
      MusicPlayer->Play();
    }
  }
}

void MainMenuHTML5::Button1() {
  // Shown first, so the panel is already up when the scene load is requested.
  if (LoadingPanel) LoadingPanel->SetActive(true);
  LoadScene(kPlayScene);
}

void MainMenuHTML5::Button2() {
  if (InfoPanel) InfoPanel->SetActive(true);
}

void MainMenuHTML5::Button3() {
  if (HelpPanel) HelpPanel->SetActive(true);
}

void MainMenuHTML5::Button4() {
  const std::string url = App::Setting(kDownloadPageSetting);
  if (url.empty()) {
    App::Log("The download page's address is not configured (" + std::string(kDownloadPageSetting) + ")");
    return;
  }
  App::OpenURL(url);
}

// 0 becomes 1 and 1 becomes 0 in one call; any other stored value is left as it is.
void MainMenuHTML5::Switch(const char* key, Ref<Text>& label, const char* offText, const char* onText) {
  const int v = SettingsStore::GetInt(key);
  if (v == 0) {
    SetLabel(label, offText);
    SettingsStore::SetInt(key, 1);
  }
  // The test of v keeps the two branches apart: starting from 0, the store already holds 1 here,
  // and without that test the same call would switch it straight back to 0.
  if (v != 0 && SettingsStore::GetInt(key) == 1) {
    SetLabel(label, onText);
    SettingsStore::SetInt(key, 0);
  }
}

void MainMenuHTML5::Button5() { Switch(stored::kSubOFF, Button5Text, kSubtitlesOff, kSubtitlesOn); }
void MainMenuHTML5::Button6() { Switch(stored::kMusicOFF, Button6Text, kMusicOff, kMusicOn); }

void MainMenuHTML5::SignIn() { account_buttons::SignIn(); }
void MainMenuHTML5::ShowThrophies() { account_buttons::ShowTrophies(*this, warning); }
void MainMenuHTML5::ShowLeaderboards() { account_buttons::ShowLeaderboards(*this); }
void MainMenuHTML5::Sync() { account_buttons::Sync(*this, warning, loadingGJ); }

}  // namespace zk
