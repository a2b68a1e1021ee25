// The options panel: every button edits one value, applied and kept at once; the labels are
// refreshed every frame, so they also show a change made elsewhere (Alt+Enter).
#include "menus/options_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "vocabulary/difficulty.h"

namespace zk {

// Turns button presses into edits of the shared PlayerOptions and shows the result as text. Most
// buttons go through Change, which copies the current options, applies one small edit, hands the
// whole copy to Options::Set and calls Refresh. Refresh rebuilds the label texts from Options
// rather than from values kept here. The control bindings take a separate path: Rebind and
// ResetControls call Options directly, and Refresh reads back the waiting action, the controls and
// the conflicts. Besides its label references the panel keeps just the last reported problem.
ZK_REGISTER_SCRIPT(OptionsMenu)

namespace {
constexpr float kSensitivityStep = 0.02f;
constexpr float kFovStep = 5;       // degrees
constexpr float kVolumeStep = 0.1f;
constexpr std::array<std::pair<int, int>, 4> kWindowSizes = {{{1280, 720}, {1600, 900}, {1920, 1080}, {960, 540}}};

std::string OnOff(bool on) { return on ? "On" : "Off"; }
// Rounds to the nearest whole percent instead of cutting off, so 0.256 shows as 26%.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }
std::string Fixed2(float v) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  return text;
}
void SetText(const Ref<Text>& t, const std::string& s) {
  // Refresh runs every frame, so an unchanged text is not assigned again; a label the scene leaves
  // unset is skipped.
  if (t && t->text != s) t->text = s;
}
// Volumes move in tenths and stay on them, whatever was stored.
float Step(float v, float step) { return std::clamp(std::round((v + step) * 10.0f) / 10.0f, 0.0f, 1.0f); }
// Motion comfort moves in quarters, down to off.
constexpr float kComfortStep = 0.25f;
// Scaling by 4, rounding and dividing by 4 puts a stored value back on a quarter: 0.6 raised by
// 0.25 gives 0.85, then 3.4, then 3, so 0.75. The clamp ends the range at 0 and 1, so pressing on
// at either end changes nothing.
float Quarter(float v, float step) { return std::clamp(std::round((v + step) * 4.0f) / 4.0f, 0.0f, 1.0f); }
// Brightness and render scale move in tenths within their own bounds.
float Tenth(float v, float step, float lo, float hi) { return std::clamp(std::round((v + step) * 10.0f) / 10.0f, lo, hi); }
std::string Level(float v) { return v <= 0.0f ? std::string("Off") : Percent(v); }
}  // namespace

void OptionsMenu::Describe(Describer& d) {
  d.PerScene("SensitivityText", SensitivityText);
  d.PerScene("InvertYText", InvertYText);
  d.PerScene("FieldOfViewText", FieldOfViewText);
  d.PerScene("MasterText", MasterText);
  d.PerScene("MusicText", MusicText);
  d.PerScene("EffectsText", EffectsText);
  d.PerScene("FullscreenText", FullscreenText);
  d.PerScene("WindowText", WindowText);
  d.PerScene("VsyncText", VsyncText);
  d.PerScene("BrightnessText", BrightnessText);
  d.PerScene("ShadowsText", ShadowsText);
  d.PerScene("RenderScaleText", RenderScaleText);
  d.PerScene("HeadBobText", HeadBobText);
  d.PerScene("CameraKickText", CameraKickText);
  d.PerScene("FlashesText", FlashesText);
  d.PerScene("ColorBlindText", ColorBlindText);
  d.PerScene("DifficultyText", DifficultyText);
  d.PerScene("BindingTexts", BindingTexts);
  d.PerScene("NoticeText", NoticeText);
  d.Op("SensitivityUp", &OptionsMenu::SensitivityUp);
  d.Op("SensitivityDown", &OptionsMenu::SensitivityDown);
  d.Op("InvertY", &OptionsMenu::InvertY);
  d.Op("FovUp", &OptionsMenu::FovUp);
  d.Op("FovDown", &OptionsMenu::FovDown);
  d.Op("MasterUp", &OptionsMenu::MasterUp);
  d.Op("MasterDown", &OptionsMenu::MasterDown);
  d.Op("MusicUp", &OptionsMenu::MusicUp);
  d.Op("MusicDown", &OptionsMenu::MusicDown);
  d.Op("EffectsUp", &OptionsMenu::EffectsUp);
  d.Op("EffectsDown", &OptionsMenu::EffectsDown);
  d.Op("Fullscreen", &OptionsMenu::Fullscreen);
  d.Op("WindowSize", &OptionsMenu::WindowSize);
  d.Op("Vsync", &OptionsMenu::Vsync);
  d.Op("BrightnessUp", &OptionsMenu::BrightnessUp);
  d.Op("BrightnessDown", &OptionsMenu::BrightnessDown);
  d.Op("Shadows", &OptionsMenu::Shadows);
  d.Op("RenderScaleUp", &OptionsMenu::RenderScaleUp);
  d.Op("RenderScaleDown", &OptionsMenu::RenderScaleDown);
  d.Op("HeadBobUp", &OptionsMenu::HeadBobUp);
  d.Op("HeadBobDown", &OptionsMenu::HeadBobDown);
  d.Op("CameraKickUp", &OptionsMenu::CameraKickUp);
  d.Op("CameraKickDown", &OptionsMenu::CameraKickDown);
  d.Op("FlashesUp", &OptionsMenu::FlashesUp);
  d.Op("FlashesDown", &OptionsMenu::FlashesDown);
  d.Op("ColorBlind", &OptionsMenu::ColorBlind);
  d.Op("StoryDifficulty", &OptionsMenu::StoryDifficulty);
  d.Op("Rebind", &OptionsMenu::Rebind);
  d.Op("ResetControls", &OptionsMenu::ResetControls);
}

std::string OptionsMenu::ActionLabel(const std::string& action) {
  if (action == "PowerPunch") return "Power punch";
  return action;
}

void OptionsMenu::Start() { Refresh(); }
void OptionsMenu::Update() { Refresh(); }

void OptionsMenu::Refresh() {
  // An empty answer does not clear problem_, so a reported problem stays in the notice over later
  // frames until another replaces it.
  if (std::string p = Options::TakeProblem(); !p.empty()) problem_ = p;
  const PlayerOptions& o = Options::Get();
  SetText(SensitivityText, "Mouse sensitivity: " + Fixed2(o.sensitivity));
  SetText(InvertYText, "Invert Y: " + OnOff(o.invertY));
  SetText(FieldOfViewText, "Field of view: " + std::to_string(static_cast<int>(std::lround(o.fieldOfView))));
  SetText(MasterText, "Master volume: " + Percent(o.masterVolume));
  SetText(MusicText, "Music volume: " + Percent(o.musicVolume));
  SetText(EffectsText, "Effects volume: " + Percent(o.effectsVolume));
  SetText(FullscreenText, "Fullscreen: " + OnOff(o.fullscreen));
  SetText(WindowText, "Window: " + std::to_string(o.windowWidth) + " x " + std::to_string(o.windowHeight));
  SetText(VsyncText, "Vsync: " + OnOff(o.vsync));
  SetText(BrightnessText, "Brightness: " + Percent(o.brightness));
  SetText(ShadowsText, "Shadows: " + OnOff(o.shadows));
  SetText(RenderScaleText, "Render scale: " + Percent(o.renderScale));
  SetText(HeadBobText, "Head bob: " + Level(o.headBob));
  SetText(CameraKickText, "Camera kick: " + Level(o.cameraKick));
  SetText(FlashesText, "Screen flashes: " + Level(o.screenFlashes));
  SetText(ColorBlindText, "Colour-blind help: " + OnOff(o.colorBlind));
  SetText(DifficultyText, std::string("Story difficulty: ") + difficulty::Name(o.relaxedStory));
  const std::vector<std::string>& actions = Options::Actions();
  const std::string waiting = Options::Rebinding();
  std::string conflict;
  // Both sizes bound the loop: actions beyond the labels are not shown, and labels beyond the
  // actions keep their scene text.
  for (std::size_t i = 0; i < actions.size() && i < BindingTexts.size(); ++i) {
    const std::string control = Options::ControlOf(actions[i]);
    std::string line = ActionLabel(actions[i]) + ": ";
    // The waiting action shows the prompt, with its current control in brackets, and is not
    // checked for conflicts meanwhile.
    if (actions[i] == waiting) {
      line += "press a key (Escape keeps " + (control.empty() ? std::string("none") : control) + ")";
    } else {
      line += control.empty() ? "-" : control;
      const std::string other = Options::ConflictOf(actions[i]);
      if (!other.empty()) {
        line += "  (also " + ActionLabel(other) + ")";
        // Only the first conflict in action order reaches the notice, since there is one line for
        // it; the other rows still carry their own "also" mark. Rebuilt on each call, it
        // disappears once no conflict is reported.
        if (conflict.empty()) conflict = control + " is bound to both " + ActionLabel(actions[i]) + " and " + ActionLabel(other) + ".";
      }
    }
    SetText(BindingTexts[i], line);
  }
  // A stored problem takes precedence over a conflict, and with neither the notice is emptied.
  SetText(NoticeText, !problem_.empty() ? problem_ : conflict);
}

// The edit is a plain function pointer, so the lambdas passed in cannot capture and work only on
// the copy they receive plus constants. Refresh shows the value read back from Options in the same
// call, without waiting for the next Update.
void OptionsMenu::Change(void (*edit)(PlayerOptions&)) {
  PlayerOptions o = Options::Get();
  edit(o);
  Options::Set(o);
  Refresh();
}

void OptionsMenu::SensitivityUp() { Change([](PlayerOptions& o) { o.sensitivity += kSensitivityStep; }); }
void OptionsMenu::SensitivityDown() { Change([](PlayerOptions& o) { o.sensitivity -= kSensitivityStep; }); }
void OptionsMenu::InvertY() { Change([](PlayerOptions& o) { o.invertY = !o.invertY; }); }
void OptionsMenu::FovUp() { Change([](PlayerOptions& o) { o.fieldOfView += kFovStep; }); }
void OptionsMenu::FovDown() { Change([](PlayerOptions& o) { o.fieldOfView -= kFovStep; }); }
// Step rounds to tenths after adding: 0.37 becomes 0.47, then 4.7, then 5, so 0.5. From 1.0 the
// clamp keeps 1.0.
void OptionsMenu::MasterUp() { Change([](PlayerOptions& o) { o.masterVolume = Step(o.masterVolume, kVolumeStep); }); }
void OptionsMenu::MasterDown() { Change([](PlayerOptions& o) { o.masterVolume = Step(o.masterVolume, -kVolumeStep); }); }
void OptionsMenu::MusicUp() { Change([](PlayerOptions& o) { o.musicVolume = Step(o.musicVolume, kVolumeStep); }); }
void OptionsMenu::MusicDown() { Change([](PlayerOptions& o) { o.musicVolume = Step(o.musicVolume, -kVolumeStep); }); }
void OptionsMenu::EffectsUp() { Change([](PlayerOptions& o) { o.effectsVolume = Step(o.effectsVolume, kVolumeStep); }); }
void OptionsMenu::EffectsDown() { Change([](PlayerOptions& o) { o.effectsVolume = Step(o.effectsVolume, -kVolumeStep); }); }
void OptionsMenu::Fullscreen() { Change([](PlayerOptions& o) { o.fullscreen = !o.fullscreen; }); }
void OptionsMenu::Vsync() { Change([](PlayerOptions& o) { o.vsync = !o.vsync; }); }
// The bounds are part of each call, so both directions must pass the same pair: from 1.5 a further
// press up stays at 1.5, and from 0.5 a press down stays at 0.5.
void OptionsMenu::BrightnessUp() { Change([](PlayerOptions& o) { o.brightness = Tenth(o.brightness, 0.1f, 0.5f, 1.5f); }); }
void OptionsMenu::BrightnessDown() { Change([](PlayerOptions& o) { o.brightness = Tenth(o.brightness, -0.1f, 0.5f, 1.5f); }); }
void OptionsMenu::Shadows() { Change([](PlayerOptions& o) { o.shadows = !o.shadows; }); }
void OptionsMenu::RenderScaleUp() { Change([](PlayerOptions& o) { o.renderScale = Tenth(o.renderScale, 0.1f, 0.5f, 1.0f); }); }
void OptionsMenu::RenderScaleDown() { Change([](PlayerOptions& o) { o.renderScale = Tenth(o.renderScale, -0.1f, 0.5f, 1.0f); }); }
void OptionsMenu::HeadBobUp() { Change([](PlayerOptions& o) { o.headBob = Quarter(o.headBob, kComfortStep); }); }
void OptionsMenu::HeadBobDown() { Change([](PlayerOptions& o) { o.headBob = Quarter(o.headBob, -kComfortStep); }); }
void OptionsMenu::CameraKickUp() { Change([](PlayerOptions& o) { o.cameraKick = Quarter(o.cameraKick, kComfortStep); }); }
void OptionsMenu::CameraKickDown() { Change([](PlayerOptions& o) { o.cameraKick = Quarter(o.cameraKick, -kComfortStep); }); }
void OptionsMenu::FlashesUp() { Change([](PlayerOptions& o) { o.screenFlashes = Quarter(o.screenFlashes, kComfortStep); }); }
void OptionsMenu::FlashesDown() { Change([](PlayerOptions& o) { o.screenFlashes = Quarter(o.screenFlashes, -kComfortStep); }); }
void OptionsMenu::ColorBlind() { Change([](PlayerOptions& o) { o.colorBlind = !o.colorBlind; }); }

void OptionsMenu::StoryDifficulty() { Change([](PlayerOptions& o) { o.relaxedStory = !o.relaxedStory; }); }
void OptionsMenu::WindowSize() {
  Change([](PlayerOptions& o) {
    std::size_t next = 0;
    // With no match next stays 0, so a size outside the list goes to 1280 x 720. From 1600 x 900
    // at index 1 it moves to index 2, 1920 x 1080; from 960 x 540 at index 3, (3 + 1) % 4 wraps to
    // 0.
    for (std::size_t i = 0; i < kWindowSizes.size(); ++i)
      if (kWindowSizes[i].first == o.windowWidth && kWindowSizes[i].second == o.windowHeight) next = (i + 1) % kWindowSizes.size();
    o.windowWidth = kWindowSizes[next].first;
    o.windowHeight = kWindowSizes[next].second;
  });
}

void OptionsMenu::Rebind(int index) {
  const std::vector<std::string>& actions = Options::Actions();
  // The index comes from the caller, so one outside the action list is ignored; the negative test
  // must come before the cast to an unsigned type below.
  if (index < 0 || index >= static_cast<int>(actions.size())) return;
  // Only starts the wait. Refresh then shows the prompt, and the calls from Update keep it current
  // until Options::Rebinding no longer names this action.
  Options::BeginRebind(actions[static_cast<std::size_t>(index)]);
  Refresh();
}

void OptionsMenu::ResetControls() {
  Options::ResetBindings();
  Refresh();
}

}  // namespace zk
