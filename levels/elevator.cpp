// The tutorial's elevator.
#include "levels/elevator.h"

#include "vocabulary/names.h"
#include "vocabulary/control_hints.h"

namespace zk {

ZK_REGISTER_SCRIPT(Elevator)

namespace {
constexpr float kHolsteredSeconds = 10;  // game time with the hand put away after the use
constexpr float kMicrophoneSeconds = 14; // game time after that until the microphone answers
}  // namespace

void Elevator::Describe(Describer& d) {
  d.PerScene("ParentAnimator", ParentAnimator);
  d.PerScene("Hand", Hand);
  d.PerScene("Handsfree", Handsfree);
  d.PerScene("MainText", MainText);
  d.PerScene("MainTextAnimator", MainTextAnimator);
  d.Runtime("Waiting", Waiting);
  d.Runtime("Waiting2", Waiting2);
  d.Runtime("Pressed", Pressed);
  d.Runtime("ok", ok);
  d.Op(names::kAction, &Elevator::ACTION);
}

void Elevator::Start() {
  if (MainTextAnimator) MainTextAnimator->SetTrigger("Show");
  if (MainText)
    MainText->text = "Press (Default [Home])" + hints::Yours({"Screenshot"}) +
                     " to take a Screenshot. (Saves next to Game directory.)";
}

// No guard against a second use: it restarts the first wait.
void Elevator::ACTION() {
  if (ParentAnimator) ParentAnimator->SetTrigger("Next");
  if (MainTextAnimator) MainTextAnimator->SetTrigger("Hide");
  if (Hand) Hand->SetBool("Holester", true);
  StartRoutine(Wait(kHolsteredSeconds));
  Pressed = true;
}

void Elevator::Update() {
  if (!Waiting && Pressed && !ok) {
    if (Hand) Hand->SetBool("Holester", false);
    StartRoutine(Wait2(kMicrophoneSeconds));
    ok = true;
  }
  if (!Waiting2 && !Waiting && ok) {
    if (Handsfree) Handsfree->SetEnabled(true);
    Remove(this);  // the elevator's object stays, without this Script
  }
}

Routine Elevator::Wait(float Time) { return HoldFlag(Waiting, WaitSeconds(Time)); }

Routine Elevator::Wait2(float Time) { return HoldFlag(Waiting2, WaitSeconds(Time)); }

}  // namespace zk
