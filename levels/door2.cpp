// The party door.
#include "levels/door2.h"

#include "vocabulary/trophies.h"

namespace zk {

ZK_REGISTER_SCRIPT(Door2)

namespace {
constexpr float kDoorReach = 2;       // world units between the door and the player
constexpr int kADProofChildren = 11;
}  // namespace

void Door2::Describe(Describer& d) {
  d.PerScene("Player", Player);
  d.PerScene("MyAnimator", MyAnimator);
  d.PerScene("MyAudioSource", MyAudioSource);
  d.PerScene("PARTY", PARTY);
  d.PerScene("PARTYPanel", PARTYPanel);
  d.PerScene("HPParent", HPParent);
  d.Runtime("opened", opened);
  d.Runtime("done", done);
}

void Door2::Update() {
  if (Player && Distance(Object().Position(), Player->Position()) < kDoorReach && !opened) {
    if (MyAnimator) MyAnimator->SetTrigger("Open");
    if (MyAudioSource) MyAudioSource->Play();
    opened = true;
  }
}

void Door2::OnTriggerEnter(Collider& other) {
  // Tested on every entry, by anything, also after the door has closed.
  if (HPParent && HPParent->ChildCount() == kADProofChildren) trophies::Unlock(trophies::keys::kADProof);
  if (done || !Player || &other.Object() != Player.Get()) return;
  if (PARTYPanel) PARTYPanel->SetActive(true);
  if (MyAnimator) MyAnimator->SetTrigger("Close");
  if (MyAudioSource) {
    MyAudioSource->SetClip(PARTY);
    MyAudioSource->SetSpatial(false);
    MyAudioSource->SetLoop(true);
    MyAudioSource->Play();
  }
  done = true;
}

}  // namespace zk
