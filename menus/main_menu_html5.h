// The web build's reduced main menu: the streamer show, the best score, information and help
// panels, the full game's download page, the music and subtitle switches, and the account
// buttons of the main menu.
#pragma once

#include <string>

#include "platform/platform.h"

namespace zk {

class MainMenuHTML5 : public Script {
  ZK_SCRIPT(MainMenuHTML5)
 public:
  // Per-scene.
  Ref<SceneObject> LoadingPanel;     // shown before the play scene loads
  Ref<SceneObject> InfoPanel;
  Ref<SceneObject> HelpPanel;
  Ref<SceneObject> OptionsInfoText;  // shown as the scene has it
  Ref<Text> Title;                   // shown as the scene has it
  Ref<AudioSource> MusicPlayer;      // the menu music
  Ref<Text> Button5Text;             // label of the subtitle switch
  Ref<Text> Button6Text;             // label of the music switch
  Ref<Text> HighScoreText;
  TextureRef warning;                // icon of the warning notices
  Ref<SceneObject> loadingGJ;        // busy indicator of the account buttons

  void Start() override;
  void Update() override;
  void Describe(Describer& d) override;

  void Button1();  // the streamer show
  void Button2();  // the information panel
  void Button3();  // the help panel
  void Button4();  // the full game's download page
  void Button5();  // subtitles on or off
  void Button6();  // music on or off
  // The account buttons, as on the main menu.
  void SignIn();
  void ShowThrophies();
  void ShowLeaderboards();
  void Sync();

  // The configured setting that holds the download page's address.
  static constexpr const char* kDownloadPageSetting = "DownloadPageURL";

 private:
  static void Switch(const char* key, Ref<Text>& label, const char* offText, const char* onText);
};

}  // namespace zk
