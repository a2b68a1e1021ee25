// The idle animation picker.
#include "levels/random_trigger.h"

namespace zk {

ZK_REGISTER_SCRIPT(RandomTrigger)

void RandomTrigger::Describe(Describer& d) { d.Op("OnStateEnter", &RandomTrigger::OnStateEnter); }

void RandomTrigger::OnStateEnter() {
  if (Animator* animator = Object().GetComponent<Animator>()) FireOn(*animator);
}

void RandomTrigger::FireOn(Animator& animator) {
  // Four outcomes: two give "Idle0", one each "Idle1" and "Idle2". A fourth idle, "Idle3", is
  // never drawn.
  const int r = Random::Range(0, 4);
  if (r == 0 || r == 1) animator.SetTrigger("Idle0");
  else if (r == 2) animator.SetTrigger("Idle1");
  else animator.SetTrigger("Idle2");
}

}  // namespace zk
