// The options panel of the main menu and the pause menu: mouse sensitivity and invert-Y, field
// of view, the three volumes, fullscreen, window size and vsync, and a control for each action
// (press a key to bind, conflicts shown, reset to the game's own controls); its second page has
// the look (brightness, shadows, render scale), the motion comfort and the colour-blind help.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace zk {

class OptionsMenu : public Script {
  ZK_SCRIPT(OptionsMenu)
 public:
  // Per-scene: the labels, each showing its current value.
  Ref<Text> SensitivityText;
  Ref<Text> InvertYText;
  Ref<Text> FieldOfViewText;
  Ref<Text> MasterText;
  Ref<Text> MusicText;
  Ref<Text> EffectsText;
  Ref<Text> FullscreenText;
  Ref<Text> WindowText;
  Ref<Text> VsyncText;
  // The look and comfort page: brightness, shadows, render scale, head bob, camera kick,
  // screen flashes, colour-blind help.
  Ref<Text> BrightnessText;
  Ref<Text> ShadowsText;
  Ref<Text> RenderScaleText;
  Ref<Text> HeadBobText;
  Ref<Text> CameraKickText;
  Ref<Text> FlashesText;
  Ref<Text> ColorBlindText;
  Ref<Text> DifficultyText;  // optional: the story's difficulty
  std::vector<Ref<Text>> BindingTexts;  // one per action, in Options::Actions() order
  Ref<Text> NoticeText;                 // a conflict, or a problem with the stored files

  void Start() override;
  void Update() override;
  void Describe(Describer& d) override;

  void SensitivityUp();
  void SensitivityDown();
  void InvertY();
  void FovUp();
  void FovDown();
  void MasterUp();
  void MasterDown();
  void MusicUp();
  void MusicDown();
  void EffectsUp();
  void EffectsDown();
  void Fullscreen();
  void WindowSize();
  void Vsync();
  void BrightnessUp();
  void BrightnessDown();
  void Shadows();
  void RenderScaleUp();
  void RenderScaleDown();
  void HeadBobUp();
  void HeadBobDown();
  void CameraKickUp();
  void CameraKickDown();
  void FlashesUp();
  void FlashesDown();
  void ColorBlind();
  void StoryDifficulty();  // Normal and Relaxed in turn
  // Waits for the key of the action at `index` of Options::Actions().
  void Rebind(int index);
  void ResetControls();

  // What the options list calls an action ("PowerPunch" is "Power punch").
  static std::string ActionLabel(const std::string& action);

 private:
  void Change(void (*edit)(PlayerOptions&));
  void Refresh();
  std::string problem_;
};

}  // namespace zk
