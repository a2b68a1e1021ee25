// The credits: rolling names and the way back to the menu.
#include "menus/credits_roll.h"

namespace zk {

// Update adds each frame's game time to a running total, moves the names by speed times that time,
// and calls Back on a released key or when the total reaches a positive limit.
ZK_REGISTER_SCRIPT(CreditsRoll)

void CreditsRoll::Describe(Describer& d) {
  d.PerScene("Roll", Roll);
  d.PerScene("Speed", Speed);
  d.PerScene("ReturnAfter", ReturnAfter);
  d.PerScene("BackScene", BackScene);
  d.PerScene("LoadingPanel", LoadingPanel);
  d.Runtime("elapsed", elapsed);
  d.Runtime("leaving", leaving);
  d.Op("Back", &CreditsRoll::Back);
}

void CreditsRoll::Start() {
  Cursor::SetLocked(false);
  Cursor::SetVisible(true);
}

void CreditsRoll::Update() {
  if (leaving) return;
  const float dt = static_cast<float>(Time::DeltaTime());
  elapsed += dt;
  if (Roll) Roll->offset.y -= Speed * dt;
  if (Input::ButtonUp("Cancel") || Input::KeyUp("escape") || (ReturnAfter > 0 && elapsed >= ReturnAfter)) Back();
}

void CreditsRoll::Back() {
  // Back is also a scene operation, so the flag keeps a repeated call from requesting the load
  // twice.
  if (leaving) return;
  leaving = true;
  if (LoadingPanel) LoadingPanel->SetActive(true);
  LoadScene(BackScene);
}

}  // namespace zk
