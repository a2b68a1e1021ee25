// The tutorial room's controller.
#include "levels/room1.h"

#include "enemies/cellbot.h"
#include "levels/subtitles.h"
#include "vocabulary/names.h"
#include "vocabulary/stored_keys.h"
#include "vocabulary/trophies.h"
#include "vocabulary/control_hints.h"

namespace zk {

ZK_REGISTER_SCRIPT(Room1)

namespace {
constexpr double kRobotLineDelay = 85;  // seconds of game time after the first look around
constexpr float kExitZ = -3;            // the exit: the player's world z above this
}  // namespace

void Room1::Describe(Describer& d) {
  d.PerScene("MainText", MainText);
  d.PerScene("MainTextAnimator", MainTextAnimator);
  d.PerScene("MyAnimator", MyAnimator);
  d.PerScene("CellbotAudio", CellbotAudio);
  d.PerScene("Cellbot2", Cellbot2);
  d.PerScene("Room", Room);
  d.PerScene("Player", Player);
  d.PerScene("ST", ST);
  d.PerScene("LoadingPanel", LoadingPanel);
  d.PerScene("C", C);
  d.PerScene("Talk", Talk);
  d.PerScene("RetryPoint", RetryPoint);
  d.Runtime("Tut1", Tut1);
  d.Runtime("Tut2", Tut2);
  d.Runtime("Waiting", Waiting);
  d.Runtime("done", done);
  d.Runtime("ended", ended);
  d.Runtime("retried", retried);
  d.Op(names::kEnded, &Room1::Ended);
}

void Room1::Start() {
  if (MainTextAnimator) MainTextAnimator->SetTrigger("Show");
  if (MainText)
    MainText->text = "Move with direction axis (Default: [A/D/W/S])" + hints::Yours({"Left", "Right", "Forward", "Back"});
  if (SettingsStore::GetInt(stored::kCM) == 1 && C) C->SetActive(true);
  if (Room) {
    Room->SetEnabled(true);
    // A source switched on plays its clip when it is meant to play on its own.
    if (Room->PlayOnAwake() && !Room->IsPlaying()) Room->Play();
  }
  // Killed by the robot: the retry starts again at the robot, not at the whole talk. Moving and
  // looking count as learnt; the player stands a few steps from the robot, which wakes and says
  // its line as the player comes up to it. Only a retry of that attempt does: a new game, or the
  // room reached again later, starts with the talk.
  const bool struck = Cellbot::TakeRetryAtRobot();
  if (struck && SceneIsRetry() && RetryPoint) {
    retried = true;
    if (Talk) {
      // Its box may be up already: it goes with the talk.
      if (auto* talk = Talk->GetComponent<Subtitles>(); talk && talk->DialogueAnimator)
        talk->DialogueAnimator->SetTrigger("Hide");
      Talk->SetActive(false);
    }
    if (Player) {
      Player->SetPosition(RetryPoint->Position());
      Player->SetRotation(RetryPoint->Rotation());
    }
    if (MainText) MainText->text = "Look around with (Default: Mouse)";
    Tut1 = true;
    LookedAround();
  }
}

void Room1::LookedAround() {
  Tut2 = true;
  if (MainTextAnimator) MainTextAnimator->SetTrigger("Hide");
  if (MyAnimator) MyAnimator->SetTrigger("Next");
  StartRoutine(Wait(static_cast<float>(kRobotLineDelay)));
}

void Room1::Update() {
  const bool looked = Input::Axis("Mouse X") != 0 || Input::Axis("Mouse Y") != 0;

  if (!Tut1) {
    if (Input::Axis("Vertical") != 0 || Input::Axis("Horizontal") != 0) {
      Tut1 = true;
      if (MainTextAnimator) MainTextAnimator->SetTrigger("Next");
      if (MainText) MainText->text = "Look around with (Default: Mouse)";
    }
    // Looking before moving earns it, and so does moving and looking in the same frame.
    if (looked) trophies::Unlock(trophies::keys::kDontCommandMe);
  }

  if (looked && !Tut2 && Tut1) LookedAround();

  if (!Waiting && Tut2 && !done) {
    if (CellbotAudio) {
      CellbotAudio->SetClip(Cellbot2);
      CellbotAudio->SetLoop(true);
      CellbotAudio->Play();
    }
    done = true;
  }

  if (ended && Player && Player->Position().z > kExitZ) {
    if (LoadingPanel) LoadingPanel->SetActive(true);
    LoadScene("Room2");
    SettingsStore::SetInt(stored::kProgress, 2);
  }

  if (Input::KeyUp("space")) trophies::Unlock(trophies::keys::kYeahNoJump);
}

void Room1::Ended() {
  if (ST) ST->SetActive(true);
  if (MyAnimator) MyAnimator->SetEnabled(false);
  ended = true;
}

Routine Room1::Wait(float Time) { return HoldFlag(Waiting, WaitSeconds(Time)); }

}  // namespace zk
