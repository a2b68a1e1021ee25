// The main menu: the story, a new game, the score mode, the credits, the two switches, the exit
// question, links, the hidden reset and cheat controls, and the online account functions.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace zk {

class MainMenu : public Script {
  ZK_SCRIPT(MainMenu)
 public:
  // Per-scene.
  TextureRef warning;              // icon of the warning notices
  Ref<SceneObject> ExitButton;     // hidden in the web build
  Ref<SceneObject> LoadingPanel;   // shown before every scene change and before quitting
  Ref<SceneObject> loadingGJ;      // busy indicator of the online functions
  Ref<SceneObject> AlertPanel;     // the yes/no question
  Ref<Text> AlertText;
  Ref<SceneObject> InfoPanel;      // shown while the score mode is still locked
  Ref<SceneObject> HelpPanel;      // the scene's own panels; the menu never touches them
  Ref<SceneObject> MMInfoText;
  Ref<Text> Title;
  Ref<Text> Button1Text;           // the music switch's label
  Ref<Text> Button2Text;           // the subtitle switch's label
  Ref<Text> HighScoreText;
  Ref<AudioSource> MusicPlayer;
  Ref<VideoPlayer> menuPlayer;     // the background video
  // The score mode's button, greyed and labelled locked while the mode is (its click says why).
  Ref<SceneObject> ScoreModeButton;
  // Run-time.
  bool NewGame = false;            // the open question is the new-game one (else the exit one)
  Color scoreModeColour;           // the button's own colour while the mode is open
  bool scoreModeColourKept = false;

  void Start() override;
  void Update() override;
  void Describe(Describer& d) override;
  // The score mode button's label, open and locked.
  static const char* const kScoreModeOpen;
  static const char* const kScoreModeLocked;
  // Greys the score mode's button and labels it locked while the mode is locked.
  void ShowScoreModeLock(bool locked);

  void StartStoryMode();
  void StartNewGame();
  void ScoreMode();
  void Credits();
  void MusicToggle();
  void SubToggle();
  void ShowExit();
  void AlertYes();
  void AlertNo();
  void OpenURL(const std::string& address);
  void LoadLevel(const std::string& scene);
  void ResetEverything();
  void ActivateCheat();

  // Online functions.
  void SignIn();
  void ShowThrophies();
  void ShowLeaderboards();
  // The last rounds kept: watch one again, delete it, export its file.
  void ShowReplays();
  void Sync();

  // Routines (started on start; also callable from the scene).
  Routine CheckUser();           // game time
  Routine AchievementWait();     // game time
  Routine SetVideo();            // game time
  void StartCheckUser() { StartRoutine(CheckUser()); }
  void StartAchievementWait() { StartRoutine(AchievementWait()); }

  // The eleven farewell lines of the exit question, by draw.
  static const char* FarewellLine(int draw);
  // The menu log's text of a session answer: "Session True", "Session False".
  static std::string SessionLine(bool answer);

 private:
  void Ask(const std::string& question);
  void Load(const std::string& scene);
  void Toggle(const char* key, Text* label, const char* onText, const char* offText);
};

}  // namespace zk
