// The floating kits' shared logic.
#include "player/kit.h"

#include "vocabulary/names.h"

namespace zk {

void Kit::Describe(Describer& d) {
  d.Runtime("Player", Player);
  d.Runtime("PlayerCode", PlayerCode);
  d.Runtime("MyRenderer", MyRenderer);
  d.Runtime("MyCollider", MyCollider);
  d.PerScene("isScoreMode", isScoreMode);
  d.Runtime("wait", wait);
}

void Kit::Start() {
  SceneObject* camera = FindWithTag(names::kMainCamera);
  Player = camera;
  PlayerCode = camera ? camera->FirstScript() : nullptr;
  MyRenderer = Object().GetComponent<MeshRenderer>();
  MyCollider = Object().GetComponent<BoxCollider>();
}

void Kit::Update() {
  if (Player) Object().LookAt(Player->Position());
}

void Kit::OnTriggerEnter(Collider& other) {
  if (other.Object().Name() != names::kPlayerBody || wait) return;
  if (isScoreMode) StartRoutine(Wait());
  else Destroy(&Object());  // gone at the end of this frame
  // Taken whatever the player's health or ammunition: the player's Script decides what it adds.
  SendNamedMessage(PlayerCode, kind_.message, kind_.amount);
}

Routine Kit::Wait() {
  wait = true;
  if (MyRenderer) MyRenderer->SetEnabled(false);
  if (MyCollider) MyCollider->SetEnabled(false);
  co_await WaitSeconds(kind_.hiddenSeconds);
  if (MyCollider) MyCollider->SetEnabled(true);
  if (MyRenderer) MyRenderer->SetEnabled(true);
  wait = false;
}

}  // namespace zk
