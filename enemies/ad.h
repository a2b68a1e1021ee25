// The ad enemy: wakes near the player, chases, hurts on contact, scores points and dies.
#pragma once

#include <vector>

#include "enemies/ad_body.h"
#include "platform/platform.h"

namespace zk {

class AD : public AdBody {
  ZK_SCRIPT(AD)
 public:
  // Per-scene, besides the body's (DownloadButton: no points for plain hits or death either).
  bool FakeAmmo = false;         // steals spare ammunition instead of hurting
  int Score = 0;                 // points unit: plain hit 1x, close-button hit 3x, death 2x
  int Damage = 0;                // sent with "Hit" on contact
  float CoolDownTime = 0;        // seconds of game time after a contact
  TemplateRef ButtonDiePrefab;
  std::vector<ClipRef> HitSound;
  // Run-time.
  bool Waiting = false;
  bool HitCloseButton = false;
  bool LastDamageHand = false;

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& c) override;
  void Hit(int damage);
  void Hit2(int damage);
  void ACTION();
  void Describe(Describer& d) override;

  Routine Wait(float Time);

 private:
  // Turns the ad round the upright to face the player's camera.
  void FacePlayer();
};

}  // namespace zk
