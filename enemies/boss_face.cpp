// The boss's face.
#include "enemies/boss_face.h"

namespace zk {

ZK_REGISTER_SCRIPT(BossFace)

void BossFace::Describe(Describer& d) {
  d.PerScene("Mood", Mood);
  d.PerScene("Face", Face);
  d.PerScene("Calm", Calm);
  d.PerScene("Angry", Angry);
}

void BossFace::Update() {
  if (!Mood || !Face) return;
  const std::string& state = Mood->CurrentState();
  const bool angry = Mood->GetBool("FightMode") || state == "ForceLeft" || state == "ForceRight";
  Face->SetMainTexture(angry ? Angry : Calm);
  // A hit shakes the face for the length of the "Oof" state; a death sinks it.
  float jolt = 1.0f;
  if (state == "Oof") jolt = 1.0f + 0.08f * static_cast<float>(1.0 - Mood->StateTime() / 0.3);
  if (baseHeight_ <= 0) baseHeight_ = Face->Object().LocalScale().y;  // as the scene made it
  Vec3 scale = Face->Object().LocalScale();
  const float base = baseHeight_;
  scale.y = base * jolt;
  if (state == "Die") scale.y = base * static_cast<float>(std::max(0.15, 1.0 - Mood->StateTime() / 4.0));
  Face->Object().SetLocalScale(scale);
}

}  // namespace zk
