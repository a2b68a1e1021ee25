// The fight as it is drawn: the hands and gun posed by their animator (a punch moves the whole
// arm), the camera's kick and bob and their comfort options, the sparks and effects kept small
// up close, the hit marker's kinds and the mark that points at a wound.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "backends/gles/combat_view.h"
#include "backends/gles/frame_builder.h"
#include "backends/gles/view_model_rig.h"
#include "engine/core/world.h"
#include "platform/feedback.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk::gles {
namespace {

using zk::SceneObject;

constexpr glm::vec2 kScreen{1280, 720};

// A model of three parts, one triangle each: a sleeve, a palm on it and fingers on the palm.
constexpr const char* kArm = R"({"parts": [
  {"name": "sleeve", "parent": -1, "vertices": [0,0,-0.2, 0,1,0, 0.02,0,-0.2, 0,1,0, 0,0.02,-0.2, 0,1,0], "indices": [0,1,2]},
  {"name": "palm", "parent": 0, "vertices": [0,0,0.05, 0,1,0, 0.02,0,0.05, 0,1,0, 0,0.02,0.05, 0,1,0], "indices": [0,1,2]},
  {"name": "fingers", "parent": 1, "pivot": [0, 0, 0.09], "vertices": [0,0,0.1, 0,1,0, 0.02,0,0.1, 0,1,0, 0,0.02,0.1, 0,1,0], "indices": [0,1,2]}
]})";

class CombatFrameTest : public ::testing::Test {
 protected:
  zk::test::TempAssets assets;
  std::unique_ptr<zk::test::Fixture> fx;
  SceneObject* cam = nullptr;
  zk::Animator* hands = nullptr;
  FrameBuilder builder;  // one for the whole test: the rig and the walk remember frames

  void SetUp() override {
    assets.Write("animators/Hands.json", R"({"default": "HandsIdle", "states": {"HandsIdle": {}, "GunIdle": {},
      "HandPunch": {"length": 0.6, "loop": false}, "GunShoot": {"length": 0.3, "loop": false},
      "Holster": {"length": 0.5, "loop": false}},
      "transitions": [{"from": "any", "to": "HandPunch", "trigger": "HandPunch"},
      {"from": "any", "to": "GunShoot", "trigger": "GunShoot"},
      {"from": "any", "to": "Holster", "bool": "Holester", "value": true},
      {"from": "HandsIdle", "to": "GunIdle", "bool": "HasGun", "value": true},
      {"from": "GunIdle", "to": "HandsIdle", "bool": "HasGun", "value": false},
      {"from": "HandPunch", "to": "HandsIdle", "exit": true}, {"from": "GunShoot", "to": "GunIdle", "exit": true}]})");
    assets.Write("models/arm.json", kArm);
    assets.Write("animators/Flashing.json", R"({"default": "Flash", "states": {"Flash": {"length": 10, "loop": false}}})");
    fx = std::make_unique<zk::test::Fixture>(zk::test::FixtureOptions{.assetsDir = assets.Path()});
    cam = fx->Object("Camera", nullptr, {0, 1.5f, 0});
    cam->SetTag("MainCamera");
    fx->Add<zk::Camera>(cam);
    const nlohmann::json arm = {{"type", "MeshRenderer"}, {"model", "models/arm.json"}, {"viewModel", true}};
    fx->Build({{"name", "PlayerUI"},
               {"components", {{{"type", "Animator"}, {"controller", "Hands"}}}},
               {"children",
                {{{"name", "Fists"},
                  {"children",
                   {{{"name", "RightHand"}, {"position", {0.2, -0.2, 0.3}}, {"components", {arm}}},
                    {{"name", "LeftHand"}, {"position", {-0.2, -0.2, 0.3}}, {"components", {arm}}}}}},
                 {{"name", "Gun"}, {"position", {0.15, -0.15, 0.35}}, {"components", {arm}}}}}});
    SceneObject* ui = zk::FindByName("PlayerUI");
    ui->SetParent(cam, false);
    hands = ui->GetComponent<zk::Animator>();
    const std::string root = assets.Path();
    builder.SetModels([root](const std::string& path) {
      std::string error;
      return LoadModel(root, path, error);
    });
    fx->Step(1);
  }

  RenderFrame Build(FrameOptions options = {}) {
    options.screenSize = kScreen;
    return builder.Build(fx->World(), options);
  }

  // Where part `part` of the `nth` model drawn is (its matrix's origin): the right hand is the
  // first, the left the second, in the order the objects were made.
  static std::optional<glm::vec3> PartAt(const RenderFrame& f, int nth, int part) {
    int seen = 0;
    for (const MeshDraw& d : f.meshes)
      if (d.part == part && seen++ == nth) return glm::vec3(d.model[3]);
    return std::nullopt;
  }
  glm::vec3 Rest(const char* name) const {
    const glm::vec3 p = zk::FindByName(name)->Position();
    return {p.x, p.y, -p.z};
  }
};

TEST_F(CombatFrameTest, TheHandsShowUnarmedTheGunArmedAndNothingHolstered) {
  RenderFrame f = Build();
  EXPECT_EQ(f.meshes.size(), 6u) << "two hands of three parts each, no gun";
  EXPECT_NEAR(PartAt(f, 0, 0)->x, Rest("RightHand").x, 0.05f);
  EXPECT_NEAR(PartAt(f, 1, 0)->x, Rest("LeftHand").x, 0.05f);
  hands->SetBool("HasGun", true);
  fx->StepSeconds(1.0);
  f = Build();
  EXPECT_EQ(f.meshes.size(), 3u) << "the gun only";
  EXPECT_EQ(f.meshes[0].modelFile, "models/arm.json");
  hands->SetBool("Holester", true);
  fx->StepSeconds(0.6);
  EXPECT_TRUE(Build().meshes.empty());
}

TEST_F(CombatFrameTest, APunchCarriesTheWholeArmForwardAndBack) {
  const RenderFrame still = Build();
  const glm::vec3 sleeve0 = *PartAt(still, 0, 0), palm0 = *PartAt(still, 0, 1);
  hands->SetTrigger("HandPunch");
  fx->StepSeconds(0.3);  // the strike, half-way through the 0.6 s punch
  Build();
  const RenderFrame mid = Build();
  const auto sleeve = PartAt(mid, 0, 0), palm = PartAt(mid, 0, 1);
  ASSERT_TRUE(sleeve && palm);
  // Forward is -z for the renderer; the fist goes out toward the crosshair.
  EXPECT_LT(palm->z, palm0.z - 0.15f);
  // Sleeve and fist move as one: the box never leaves the arm.
  EXPECT_NEAR(glm::distance(*sleeve, *palm), glm::distance(sleeve0, palm0), 1e-4f);
  // The left hand stays where it was.
  EXPECT_NEAR(glm::distance(*PartAt(mid, 1, 1), *PartAt(still, 1, 1)), 0.0f, 1e-4f);
  fx->StepSeconds(0.5);
  const RenderFrame after = Build();
  EXPECT_NEAR(glm::distance(*PartAt(after, 0, 1), palm0), 0.0f, 1e-4f) << "back at rest after the punch";
}

TEST(ViewModelRig, AChangeOfStateBlendsFromWhereTheRigWasButAShotKicksAtOnce) {
  {
    ViewModelAnimator rig;
    rig.Update("HandsIdle", 0.5, 1.0, 0, 0);
    // Into a punch: the first frame is still at rest; the punch's pose once the blend is over.
    const RigPose first = rig.Update("HandPunch", 0.0, 0.6, 0, 0);
    EXPECT_LT(glm::length(first.right.offset), 1e-5f);
    const double t = 0.3;
    const RigPose later = rig.Update("HandPunch", t, 0.6, 0, 0);
    EXPECT_NEAR(glm::distance(later.right.offset, StatePose("HandPunch", t, 0.6).right.offset), 0.0f, 1e-5f);
    EXPECT_GT(later.right.offset.z, 0.2f);
    // Out of the punch half-way (a new state): the first frame starts from the punch's pose.
    const RigPose cut = rig.Update("HandInspect", 0.0, 3.0, 0, 0);
    EXPECT_NEAR(glm::distance(cut.right.offset, later.right.offset), 0.0f, 1e-5f);
  }
  ViewModelAnimator rig;
  rig.Update("GunIdle", 0.5, 1.0, 0, 0);
  const RigPose shot = rig.Update("GunShoot", 0.0, 0.3, 0, 0);
  EXPECT_LT(shot.gun.degrees.x, -5.0f) << "the muzzle kicks up in the shot's first frame";
  EXPECT_GT(shot.slide, 0.01f) << "the slide runs back";
  const RigPose settled = rig.Update("GunShoot", 0.29, 0.3, 0, 0);
  EXPECT_GT(settled.gun.degrees.x, shot.gun.degrees.x * 0.2f) << "and comes back down";
  // A second shot begins the state again and kicks again.
  EXPECT_LT(rig.Update("GunShoot", 0.0, 0.3, 0, 0).gun.degrees.x, -5.0f);
  // Walking sways the rig; standing does not.
  const RigPose walking = rig.Update("GunIdle", 1.0, 1.0, 1.0f, 1.2f);
  const RigPose standing = rig.Update("GunIdle", 1.0, 1.0, 0.0f, 1.2f);
  EXPECT_GT(glm::length(walking.gun.offset - standing.gun.offset), 0.005f);
}

TEST_F(CombatFrameTest, AComfortMotionAtOffMovesNoCamera) {
  hands->SetBool("HasGun", true);
  const struct {
    float kick, bob;
    bool moved;
  } cases[] = {{1, 1, true}, {1, 0, true}, {0, 1, true}, {0, 0, false}};
  for (const auto& c : cases) {
    FrameOptions o;
    o.cameraKick = c.kick;
    o.headBob = c.bob;
    bool moved = false;
    zk::feedback::Fired();
    for (int frame = 0; frame < 8; ++frame) {
      cam->SetPosition(cam->Position() + glm::vec3(0, 0, 5.0f / 60.0f));  // walking forward
      fx->Step(1);
      const RenderFrame f = Build(o);
      const glm::vec3 at{cam->Position().x, cam->Position().y, -cam->Position().z};
      const glm::vec3 look = f.camera.rotation * glm::vec3(0, 0, -1);
      const bool kicked = std::abs(look.y - cam->Forward().y) > 1e-5f;
      const bool bobbed = glm::distance(f.camera.position, at) > 1e-5f;
      EXPECT_FALSE(c.kick == 0 && kicked) << "frame " << frame;
      EXPECT_FALSE(c.bob == 0 && bobbed) << "frame " << frame;
      moved = moved || kicked || bobbed;
    }
    EXPECT_EQ(moved, c.moved) << "kick " << c.kick << ", bob " << c.bob;
  }
}

TEST_F(CombatFrameTest, SparksAndHitEffectsStayASmallPartOfTheViewUpClose) {
  const float fov = 60.0f;
  for (float distance : {0.3f, 1.0f, 1.5f, 5.0f, 20.0f, 50.0f}) {
    EXPECT_LE(ViewShare(SparkSize(distance, fov), distance, fov), kSparkShare + 1e-5f) << distance;
  }
  EXPECT_GT(SparkSize(30.0f, fov), SparkSize(1.0f, fov)) << "far sparks are bigger in the world, to be seen";
  // A hit effect as the ads spawn it: a 0.8-unit picture, here 1.2 units ahead and 30 away.
  const struct {
    float distance;
    bool capped;
  } effects[] = {{1.2f, true}, {30.0f, false}};
  for (const auto& e : effects) {
    SceneObject* fx1 = fx->Object("Flash", nullptr, {0, 1.5f, e.distance});
    fx1->SetLocalScale(glm::vec3(0.8f));
    auto* r = fx->Add<zk::MeshRenderer>(fx1);
    r->SetMesh(zk::MeshKind::Quad);
    r->SetMainTexture({"textures/fx/hit.png"});
    r->GetMaterial(0).unlit = true;
    const RenderFrame f = Build();
    float size = 0;
    for (const MeshDraw& d : f.meshes)
      if (d.texture == "textures/fx/hit.png") size = glm::length(glm::vec3(d.model[1]));
    const float share = ViewShare(size, e.distance, f.camera.verticalFovDegrees);
    if (e.capped) {
      EXPECT_LE(share, 0.15f + 1e-4f);
    } else {
      EXPECT_NEAR(size, 0.8f, 1e-4f);
    }
    fx->World().DestroyImmediate(fx1);
  }
  // The sparks of a punch that landed at arm's length.
  zk::feedback::Struck(zk::feedback::HitKind::Hit, {0, 1.5f, 1.2f}, {0, 0, -1});
  const RenderFrame f = Build();
  int sparks = 0;
  for (const MeshDraw& d : f.meshes)
    if (d.texture == "textures/fx/spark.png") {
      ++sparks;
      EXPECT_LE(ViewShare(glm::length(glm::vec3(d.model[1])), 1.17f, f.camera.verticalFovDegrees), kSparkShare * 1.25f);
    }
  EXPECT_EQ(sparks, 1);
}

TEST_F(CombatFrameTest, TheHitMarkerTellsHitKillAndCloseButtonApart) {
  fx->World().SetCursorLocked(true);
  const struct {
    zk::feedback::HitKind kind;
    const char* texture;  // none: no marker
  } cases[] = {{zk::feedback::HitKind::None, nullptr},
               {zk::feedback::HitKind::Hit, "textures/hud/hit.png"},
               {zk::feedback::HitKind::Kill, "textures/hud/hit_kill.png"},
               {zk::feedback::HitKind::Double, "textures/hud/hit_double.png"}};
  for (const auto& c : cases) {
    zk::feedback::Struck(c.kind, {0, 1.5f, 10}, {0, 0, -1});
    for (bool colorBlind : {false, true}) {
      FrameOptions o;
      o.colorBlind = colorBlind;
      const RenderFrame f = Build(o);
      const UiDraw* marker = nullptr;
      for (const UiDraw& d : f.ui)
        if (d.texture.rfind("textures/hud/hit", 0) == 0) marker = &d;
      if (!c.texture) {
        EXPECT_EQ(marker, nullptr);
        continue;
      }
      ASSERT_NE(marker, nullptr) << c.texture;
      EXPECT_EQ(marker->texture, c.texture);
      EXPECT_NEAR(glm::distance(marker->rect.Center(), kScreen * 0.5f), 0.0f, 1.0f) << "on the crosshair";
      EXPECT_EQ(glm::vec3(marker->color), glm::vec3(MarkerColor(c.kind, colorBlind)));
    }
  }
  // The colour-blind kill and double marks are not told apart by red against green.
  const glm::vec4 kill = MarkerColor(zk::feedback::HitKind::Kill, true), twice = MarkerColor(zk::feedback::HitKind::Double, true);
  EXPECT_GT(std::abs(kill.b - twice.b), 0.5f) << "apart in blue, which red-green blindness keeps";
  fx->StepSeconds(kMarkerSeconds + 0.05);
  for (const UiDraw& d : Build().ui) EXPECT_NE(d.texture.rfind("textures/hud/hit", 0), 0u) << "gone after its time";
}

TEST_F(CombatFrameTest, TheWoundMarkPointsAtWhatHurtThePlayer) {
  fx->World().SetCursorLocked(true);
  SceneObject* player = fx->Object("Player");
  const struct {
    glm::vec3 source;
    float angle;  // radians clockwise from up
  } cases[] = {{{0, 1.5f, 5}, 0.0f}, {{5, 1.5f, 0}, 1.5708f}, {{-5, 1.5f, 0}, -1.5708f}, {{0, 1.5f, -5}, 3.14159f}};
  for (const auto& c : cases) {
    SceneObject* enemy = fx->Object("Enemy", nullptr, c.source);
    fx->Add<zk::BoxCollider>(enemy);
    auto* striker = fx->Add<zk::test::MessageRecorder>(enemy);  // the enemy's Script, running as it strikes
    {
      const zk::engine::RunningScript running(striker);
      zk::feedback::Hurt(*player);
    }
    const RenderFrame f = Build();
    const UiDraw* mark = nullptr;
    for (const UiDraw& d : f.ui)
      if (d.texture == "textures/hud/hurt.png") mark = &d;
    ASSERT_NE(mark, nullptr);
    EXPECT_NEAR(std::remainder(mark->rotation - c.angle, 6.2831853f), 0.0f, 1e-3f);
    const glm::vec2 off = mark->rect.Center() - kScreen * 0.5f;
    EXPECT_NEAR(std::atan2(off.x, -off.y), std::remainder(c.angle, 6.2831853f), 1e-3f) << "on the ring, on that side";
    fx->World().DestroyImmediate(enemy);
  }
}

TEST_F(CombatFrameTest, ScreenFlashesFollowTheirComfortOptionAndSmallFlashesStay) {
  // A wound's red over the whole screen and a small praise word, both in their "Flash" state.
  const auto widget = [&](const char* name, nlohmann::json rect) {
    fx->Build({{"name", name},
               {"components", {rect, {{"type", "Image"}, {"color", "#ff0000"}}, {{"type", "Animator"}, {"controller", "Flashing"}}}}});
  };
  widget("Wound", {{"type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}});
  widget("Praise", {{"type", "UIRect"}, {"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"size", {200, 60}}});
  fx->Step(1);
  const auto alphas = [&](float option) {
    FrameOptions o;
    o.screenFlashes = option;
    float wound = 0, praise = 0;
    for (const UiDraw& d : Build(o).ui) {
      if (d.color.r < 0.9f || d.color.g > 0.1f) continue;
      (d.rect.width >= kScreen.x - 1 ? wound : praise) = d.color.a;
    }
    return std::pair{wound, praise};
  };
  const auto [full, praiseFull] = alphas(1.0f);
  ASSERT_GT(full, 0.5f);
  for (float option : {0.5f, 0.0f}) {
    const auto [wound, praise] = alphas(option);
    EXPECT_NEAR(wound, full * option, 1e-4f) << option;
    EXPECT_NEAR(praise, praiseFull, 1e-4f) << "a small flash is no screen flash";
  }
}

TEST(ColorBlindHelp, StrongGreensAndRedsTurnToColoursThatStayApart) {
  const struct {
    glm::vec4 in;
    bool changes;
  } cases[] = {
      {{0.1f, 0.9f, 0.2f, 1}, true},    // the show's paying green
      {{0.9f, 0.1f, 0.1f, 1}, true},    // its red that hurts
      {{0.9f, 0.25f, 0.2f, 1}, true},   // the health bar's red
      {{1.0f, 0.84f, 0.2f, 1}, false},  // gold stays gold
      {{0.5f, 0.5f, 0.5f, 0.3f}, false},
      {{0.2f, 0.4f, 0.9f, 1}, false},   // blue stays blue
  };
  for (const auto& c : cases) {
    const glm::vec4 out = ColorBlindSafe(c.in);
    EXPECT_EQ(out != c.in, c.changes) << c.in.r << " " << c.in.g << " " << c.in.b;
    EXPECT_EQ(out.a, c.in.a);
  }
  // Green and red end far apart in blue, the channel red-green blindness keeps.
  EXPECT_GT(ColorBlindSafe({0.1f, 0.9f, 0.2f, 1}).b - ColorBlindSafe({0.9f, 0.1f, 0.1f, 1}).b, 0.6f);
}

TEST_F(CombatFrameTest, AKitThatBitesWearsABadgeWithColourBlindHelp) {
  const struct {
    const char* picture;
    bool colorBlind;
    bool badge;
  } cases[] = {{"textures/kits/health_fake.png", true, true},
               {"textures/kits/ammo_fake.png", true, true},
               {"textures/kits/health_fake.png", false, false},
               {"textures/kits/health.png", true, false}};
  for (const auto& c : cases) {
    SceneObject* kit = fx->Object("Kit", nullptr, {0, 1, 4});
    auto* r = fx->Add<zk::MeshRenderer>(kit);
    r->SetMesh(zk::MeshKind::Quad);
    r->SetMainTexture({c.picture});
    FrameOptions o;
    o.colorBlind = c.colorBlind;
    int badges = 0;
    for (const MeshDraw& d : Build(o).meshes)
      if (d.texture == "textures/hud/bites.png") {
        ++badges;
        EXPECT_GT(d.model[3].y, 1.2f) << "above the kit";
      }
    EXPECT_EQ(badges, c.badge ? 1 : 0) << c.picture << (c.colorBlind ? " with help" : " without");
    fx->World().DestroyImmediate(kit);
  }
}

// The show's creatures and floor tiles change between green and red: with the colour-blind help
// what the colour means is drawn as a shape too, a badge over a creature and a sign on a tile.
TEST_F(CombatFrameTest, WhatAColourMeansIsDrawnAsASignWithColourBlindHelp) {
  const struct {
    const char* name;
    const char* sign;
    bool colorBlind;
    glm::vec3 scale;
    const char* picture;  // the sign drawn, or none
  } cases[] = {
      {"a good creature", "good", true, {0.95f, 0.95f, 0.95f}, "textures/hud/sign_good.png"},
      {"a bad creature", "bad", true, {0.95f, 0.95f, 0.95f}, "textures/hud/sign_bad.png"},
      {"a good tile", "good", true, {3, 0.2f, 3}, "textures/hud/tile_good.png"},
      {"a bad tile", "bad", true, {3, 0.2f, 3}, "textures/hud/tile_bad.png"},
      {"a neutral tile", "", true, {3, 0.2f, 3}, nullptr},
      {"a bad creature without the help", "bad", false, {0.95f, 0.95f, 0.95f}, nullptr},
  };
  for (const auto& c : cases) {
    SceneObject* thing = fx->Object("Thing", nullptr, {1, 0.5f, 5});
    thing->SetLocalScale(c.scale);
    auto* r = fx->Add<zk::MeshRenderer>(thing);
    r->SetMesh(c.scale.y < 1 && c.scale.x > 1 ? zk::MeshKind::Box : zk::MeshKind::Sphere);
    r->SetSign(c.sign);
    FrameOptions o;
    o.colorBlind = c.colorBlind;
    const MeshDraw* sign = nullptr;
    const RenderFrame frame = Build(o);
    for (const MeshDraw& d : frame.meshes)
      if (d.texture.rfind("textures/hud/sign_", 0) == 0 || d.texture.rfind("textures/hud/tile_", 0) == 0) {
        EXPECT_EQ(sign, nullptr) << c.name << ": one sign only";
        sign = &d;
      }
    if (!c.picture) {
      EXPECT_EQ(sign, nullptr) << c.name;
    } else if (sign) {
      EXPECT_EQ(sign->texture, c.picture) << c.name;
      const glm::vec3 at(sign->model[3]);
      if (c.scale.y < 1 && c.scale.x > 1) {
        // Lying on the tile's top face, facing up, covering most of it.
        EXPECT_NEAR(at.y, 0.5f + 0.1f, 0.05f) << c.name;
        EXPECT_FALSE(sign->billboard) << c.name;
        EXPECT_GT(std::abs(glm::normalize(glm::vec3(sign->model[2])).y), 0.99f) << c.name << " faces up";
        EXPECT_GT(glm::length(glm::vec3(sign->model[0])), 2.0f) << c.name;
      } else {
        EXPECT_GT(at.y, 0.5f + 0.5f * c.scale.y) << c.name << ": above the creature";
        EXPECT_TRUE(sign->billboard) << c.name;
      }
    } else {
      ADD_FAILURE() << c.name << ": no sign drawn";
    }
    fx->World().DestroyImmediate(thing);
  }
}

}  // namespace
}  // namespace zk::gles
