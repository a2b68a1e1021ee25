// The arena's hidden way into the tester area: a loose brick lying on top of a pillar, which a
// shot from the top of the crate stack sends to "Area_51". No shot fired from the arena's floor
// reaches it, so a round is never ended by a stray bullet.
#include <gtest/gtest.h>

#include "levels/cheat_loader.h"
#include "player/camera_attack.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

TEST(CheatLoaderScene, AShotFromTheCrateStackAtTheLooseBrickLoadsTheTesterArea) {
  test::Fixture fx;
  std::string error;
  ASSERT_TRUE(fx.World().LoadScene("ScoreMode", &error)) << error;
  SceneObject* brick = FindByName("LooseBrick");
  ASSERT_NE(brick, nullptr);
  ASSERT_NE(brick->GetComponent<CheatLoader>(), nullptr);
  SceneObject* body = FindByName("FPSController");
  SceneObject* cam = fx.World().FindWithTag("MainCamera");
  // Stand on the top crate of the stack, facing the pillar with the brick.
  body->SetPosition({0.6f, 3.35f, 6});
  fx.Step(30);
  ASSERT_GT(body->Position().y, 3.2f) << "standing on the stack";
  EXPECT_EQ(fx.World().PendingScene(), "");
  const Vec3 topFace = brick->Position() + Vec3(0, brick->LossyScale().y * 0.5f, 0);
  cam->LookAt(topFace);
  fx.Input().Press("Shoot");
  fx.Step(1);
  fx.Input().Release("Shoot");
  fx.StepSeconds(0.6);
  EXPECT_EQ(fx.World().SceneName(), "Area_51");
}

TEST(CheatLoaderScene, NoShotFromTheArenasFloorReachesTheLooseBrick) {
  test::Fixture fx;
  ASSERT_TRUE(fx.World().LoadScene("ScoreMode"));
  fx.Step(1);
  SceneObject* brick = FindByName("LooseBrick");
  ASSERT_NE(brick, nullptr);
  const LayerMask shootables = FindObjectOfType<CameraAttack>()->Shootables;
  int aimed = 0;
  // Its centre and the corners of its top face.
  const Vec3 c = brick->Position(), h = brick->LossyScale() * 0.5f;
  const Vec3 spots[] = {c, c + Vec3(h.x, h.y, h.z), c + Vec3(-h.x, h.y, h.z), c + Vec3(h.x, h.y, -h.z),
                        c + Vec3(-h.x, h.y, -h.z)};
  // From every spot of the floor on a half-unit grid, the camera at standing height and at the
  // top of a jump, aimed straight at the brick: the pillar takes the shot.
  // Where the player can stand: not inside a pillar or a crate.
  std::vector<std::pair<Vec3, float>> solids;
  for (SceneObject* o : AllObjects())
    if (o->Name().rfind("Pillar_", 0) == 0 || o->Name().rfind("Crate_", 0) == 0) {
      const Vec3 s = o->LossyScale() * 0.5f;
      solids.emplace_back(o->Position(), glm::length(glm::vec2(s.x, s.z)) + 0.4f);
    }
  const auto standable = [&](float x, float z) {
    for (const auto& [at, r] : solids)
      if (glm::length(glm::vec2(x - at.x, z - at.z)) < r) return false;
    return true;
  };
  for (float x = -19.5f; x <= 19.5f; x += 0.5f)
    for (float z = -19.5f; z <= 19.5f; z += 0.5f)
      for (float eye : {1.62f, 3.1f}) {
        if (!standable(x, z)) continue;
        for (const Vec3& spot : spots) {
          const Vec3 from{x, eye, z};
          const Vec3 to = spot - from;
          RayHit hit;
          if (!Physics::Raycast(from, glm::normalize(to), glm::length(to) + 1, shootables, hit)) continue;
          ++aimed;
          ASSERT_NE(hit.object, brick) << "struck from (" << x << ", " << eye << ", " << z << ")";
        }
      }
  EXPECT_GT(aimed, 1000);
}

}  // namespace
}  // namespace zk
