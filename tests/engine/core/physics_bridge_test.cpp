// The scene's colliders, bodies, agents and walker in the physics world: rays, hooks, motion.
#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace zk {
namespace {

// Builds small scenes from JSON, steps the world and checks what the physics side makes of them:
// what rays strike, which touches are reported, and how walkers, agents and free bodies move.
// Scenes name this Script as a component; it writes down the other object's name on each enter
// hook, and the tests compare those lists after stepping. Several tests share the room in kRoom
// and add an object to it with a second Build. Many rays are cast straight after a change, with no
// step between, because queries must see the scene as it is now.
class TouchLog : public Script {
  ZK_SCRIPT(TouchLog)
 public:
  std::vector<std::string> contacts, triggers;
  // Touches and triggers go into separate lists in the order they begin, so a repeated or
  // misplaced entry fails the comparisons below.
  void OnCollisionEnter(const Collision& c) override { contacts.push_back(c.object->Name()); }
  void OnTriggerEnter(Collider& other) override { triggers.push_back(other.Object().Name()); }
};

// Lets the scenes below name "TouchLog" as a component type in their JSON.
ZK_REGISTER_SCRIPT(TouchLog)

const char* kRoom = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "Wall", "position": [0, 1, 6], "components": [{"type": "BoxCollider", "size": [10, 2, 1]}]},
  {"name": "FPSController", "tag": "Player", "position": [0, 1, 0], "components": [
    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8},
    {"type": "FirstPersonController", "walkSpeed": 4},
    {"type": "TouchLog"}]}
]})";

TEST(PhysicsBridge, RaysStrikeMovedObjectsAndReportTheBodyOfAChildCollider) {
  test::Fixture fx;
  fx.Build(nlohmann::json::parse(R"({"objects": [
    {"name": "Robot", "position": [0, 0, 5], "components": [{"type": "RigidBody", "isKinematic": true}],
     "children": [{"name": "Arm", "position": [0, 0, -0.5], "components": [{"type": "BoxCollider"}]}]},
    {"name": "Glass", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "isTrigger": true}]}]})"));
  RayHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Physics::DefaultRaycastLayers(), hit));
  // The ray passes the trigger at z = 2 and stops at the arm, which sits at 5 - 0.5 = 4.5 with its
  // near face at 4.0.
  EXPECT_EQ(hit.object->Name(), "Arm");
  // The arm has no RigidBody of its own, so the hit's body is the parent's.
  EXPECT_EQ(hit.BodyObject()->Name(), "Robot");
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 3.9f, Physics::DefaultRaycastLayers(), hit)) << "too short";

  FindByName("Robot")->SetPosition({3, 0, 5});  // the game moves it; the ray sees it at once
  // The arm went along with its parent to x = 3, so nothing solid is left on the old line.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, Physics::DefaultRaycastLayers(), hit));
  EXPECT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 10, Physics::DefaultRaycastLayers(), hit));
  FindByName("Arm")->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 10, Physics::DefaultRaycastLayers(), hit));
  FindByName("Arm")->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 10, Physics::DefaultRaycastLayers(), hit));
  // Switching off the parent takes the arm's collider out of the queries, though the collider
  // itself stays enabled.
  FindByName("Robot")->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, 10, Physics::DefaultRaycastLayers(), hit));
}

TEST(PhysicsBridge, ARayFromInsideTheBodyLooksOutThroughIt) {
  test::Fixture fx;
  fx.Build(nlohmann::json::parse(kRoom));
  RayHit hit;
  // The camera's place: inside the player's own capsule.
  ASSERT_TRUE(Physics::Raycast({0, 1.6f, 0}, {0, 0, 1}, 10, Physics::DefaultRaycastLayers(), hit));
  EXPECT_EQ(hit.object->Name(), "Wall");
  // Straight down, the ray again leaves the player's own capsule unseen and meets the floor's top
  // 1.6 below.
  ASSERT_TRUE(Physics::Raycast({0, 1.6f, 0}, {0, -1, 0}, 3, Physics::DefaultRaycastLayers(), hit));
  EXPECT_EQ(hit.object->Name(), "Floor");
}

TEST(PhysicsBridge, WalkerIsBlockedByWallsAndEntersTriggersOnce) {
  test::Fixture fx;
  fx.Build(nlohmann::json::parse(kRoom));
  // Adds to the room already built; the floor, wall and player stay.
  fx.Build(nlohmann::json::parse(R"({"objects": [{"name": "Kit", "position": [0, 1, 3],
      "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "TouchLog"}]}]})"));
  fx.Input().SetAxis("Vertical", 1);
  // At speed 4 the walker would cover 16 units in this time, far past the wall, so its place at
  // the end shows that it was stopped.
  fx.StepSeconds(4);
  SceneObject* player = FindByName("FPSController");
  // The wall's near face is at 6 - 0.5 = 5.5. A capsule of radius 0.4 should stop at about 5.1,
  // and the limit of 5.15 leaves a little slack.
  EXPECT_LT(player->Position().z, 5.5f - 0.35f) << "the wall stops the walker";
  EXPECT_GT(player->Position().z, 4.5f);
  // Half the capsule's height of 1.8, above a floor whose top is at y = 0.
  EXPECT_NEAR(player->Position().y, 0.9f, 0.1f) << "standing on the floor";
  auto* kitLog = FindByName("Kit")->GetComponent<TouchLog>();
  // Both sides hear of the trigger, and once only, though the walker spends many frames inside it
  // and then leaves.
  EXPECT_EQ(kitLog->triggers, std::vector<std::string>{"FPSController"});
  EXPECT_EQ(player->GetComponent<TouchLog>()->triggers, std::vector<std::string>{"Kit"});
  // The kit is missing here: a trigger is reported through its own hook and never as a contact.
  EXPECT_EQ(player->GetComponent<TouchLog>()->contacts, (std::vector<std::string>{"Floor", "Wall"}));
}

TEST(PhysicsBridge, AgentWalksToItsDestinationAndTouchesThePlayer) {
  test::Fixture fx;
  fx.Build(nlohmann::json::parse(kRoom));
  auto roots = fx.Build(nlohmann::json::parse(R"({"name": "Ad", "position": [0, 0, -8], "components": [
      {"type": "NavAgent", "speed": 3, "radius": 0.3}, {"type": "BoxCollider", "center": [0, 1, 0], "size": [1, 2, 1]},
      {"type": "TouchLog"}]})"));
  // Build returns the roots it has just made, so the first is the ad and not something from the
  // room.
  SceneObject* ad = roots.at(0);
  auto* agent = ad->GetComponent<NavAgent>();
  fx.Step(1);
  agent->SetDestination({0, 0, 0});
  // A request is only noted here; the path is worked out during the steps that follow.
  EXPECT_TRUE(agent->PathPending());
  fx.Step(2);
  EXPECT_FALSE(agent->PathPending());
  fx.StepSeconds(0.5);
  EXPECT_GT(glm::length(agent->Velocity()), 1.0f);
  EXPECT_GT(ad->Position().z, -8.0f);
  fx.StepSeconds(4);
  // The destination is the player's own place, so the bodies must meet first: half the box's
  // depth, 0.5, and the capsule's radius, 0.4, keep the centres about 0.9 apart.
  EXPECT_LT(glm::length(ad->Position() - Vec3(0, 0, 0)), 1.6f) << "stops at the player";
  EXPECT_EQ(ad->GetComponent<TouchLog>()->contacts, (std::vector<std::string>{"Floor", "FPSController"}));
  // The player has touched the floor before, so only the latest entry is compared.
  EXPECT_EQ(FindByName("FPSController")->GetComponent<TouchLog>()->contacts.back(), "Ad");
  agent->Stop();
  const Vec3 at = ad->Position();
  // A new destination does not undo Stop: the agent may drift a little but must not set off.
  agent->SetDestination({0, 0, -10});
  fx.StepSeconds(1);
  EXPECT_LT(glm::length(ad->Position() - at), 0.3f) << "a stopped agent stays";
}

// A chaser asks for its target every frame, and a target that is nudged about (the player
// pushed by the chaser itself) must not keep it waiting for a path it already has.
TEST(PhysicsBridge, AskingAgainForThePlaceThePathLeadsToLeavesNoPathPending) {
  struct Case {
    const char* what;
    Vec3 again;
    // The answer expected right after the second request, before a step has had the chance to work
    // out a path.
    bool pending;
  };
  const Case cases[] = {
      {"the very same point", {0.1f, 0, 0.1f}, false},
      {"a nudge within the destination's cell", {0.12f, 0, 0.15f}, false},
      {"a point a few cells away", {0, 0, 2}, true},
      {"a point across the room", {8, 0, -6}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Fixture fx;
    fx.Build(nlohmann::json::parse(kRoom));
    auto roots = fx.Build(nlohmann::json::parse(R"({"name": "Ad", "position": [0, 0, -8], "components": [
        {"type": "NavAgent", "speed": 3, "radius": 0.3}]})"));
    auto* agent = roots.at(0)->GetComponent<NavAgent>();
    fx.Step(1);
    agent->SetDestination({0.1f, 0, 0.1f});
    fx.Step(2);
    // The first path must be ready, or a pending one below could be left over from the first
    // request.
    ASSERT_FALSE(agent->PathPending());
    agent->SetDestination(c.again);
    EXPECT_EQ(agent->PathPending(), c.pending) << "before the next step";
    fx.Step(1);
    EXPECT_FALSE(agent->PathPending()) << "ready after the step either way";
  }
}

// The player's body carries a walker and a rigid body for the boss's throws; whichever the scene
// lists first, the body has the rigid body's mass and drag.
TEST(PhysicsBridge, ABodysMassAndDragDoNotDependOnTheOrderOfItsComponents) {
  const char* walker = R"({"type": "FirstPersonController", "walkSpeed": 4})";
  const char* capsule = R"({"type": "CapsuleCollider", "radius": 0.4, "height": 1.8})";
  const char* rigid = R"({"type": "RigidBody", "isKinematic": true, "mass": 4, "drag": 0.6})";
  struct Case {
    const char* what;
    std::vector<const char*> components;
  };
  const Case cases[] = {
      {"rigid body first", {rigid, walker, capsule}},
      {"walker first", {walker, capsule, rigid}},
      {"collider between", {walker, rigid, capsule}},
  };
  // One distance for each order of components, compared with one another at the end.
  std::vector<float> travelled;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Fixture fx;
    std::string list;
    // Puts a comma before every part but the first. The part is made a std::string because two
    // plain C strings cannot be added.
    for (const char* comp : c.components) list += (list.empty() ? "" : ",") + std::string(comp);
    fx.Build(nlohmann::json::parse(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"name": "FPSController", "tag": "Player", "position": [0, 1, 0], "components": [)" + list + "]}]}"));
    fx.Step(2);
    SceneObject* body = FindByName("FPSController");
    auto* rb = body->GetComponent<RigidBody>();
    // With the walker off and the body no longer kinematic, the impulse and the simulation alone
    // decide how it moves.
    body->GetComponent<FirstPersonController>()->SetEnabled(false);
    rb->SetKinematic(false);
    rb->AddImpulse({20, 5, 10});
    fx.Step(1);
    // 20 / 4 = 5; the tolerance covers what one step of drag and contact takes away.
    EXPECT_NEAR(rb->Velocity().x, 20.0f / 4, 0.5f) << "impulse over the body's mass";
    fx.StepSeconds(3);
    // Height is left out, so only the distance covered along the floor counts.
    travelled.push_back(glm::length(Vec3(body->Position().x, 0, body->Position().z)));
    EXPECT_LT(travelled.back(), 6.0f) << "drag and the floor stop a body of mass 4 within a few units";
  }
  // EXPECT_FLOAT_EQ allows only a few units in the last place, so the orders must give practically
  // the same motion, not just a similar one.
  for (float t : travelled) EXPECT_FLOAT_EQ(t, travelled.front());
}

// An agent placed turned keeps facing that way while it stands, then turns to where it goes.
TEST(PhysicsBridge, AnAgentKeepsItsPlacedFacingUntilItMoves) {
  test::Fixture fx;
  fx.Build(nlohmann::json::parse(kRoom));
  auto roots = fx.Build(nlohmann::json::parse(R"({"name": "Ad", "position": [0, 0, -8], "rotation": [0, 90, 0],
      "components": [{"type": "NavAgent", "speed": 3, "radius": 0.3}]})"));
  SceneObject* ad = roots.at(0);
  fx.StepSeconds(1);
  // A yaw of 90 degrees turns forward from +z to +x, and a second without a destination must not
  // change that.
  EXPECT_NEAR(ad->Forward().x, 1.0f, 1e-4f) << "still facing +x";
  ad->GetComponent<NavAgent>()->SetDestination({0, 0, -14});
  fx.StepSeconds(2);
  // Below -0.9 means within about 26 degrees of -z, so the turn need not be quite complete.
  EXPECT_LT(ad->Forward().z, -0.9f) << "turned to walk toward -z";
}

TEST(PhysicsBridge, APartTurningOnItsBodyTakesItsColliderAlong) {
  test::Fixture fx;
  fx.Build(nlohmann::json::parse(kRoom));
  // An ad: the agent's body, its picture turned toward the player, a close button on the picture.
  auto roots = fx.Build(nlohmann::json::parse(R"({"name": "Ad", "position": [0, 0, -8], "components": [
      {"type": "NavAgent", "radius": 0.3}],
      "children": [{"name": "UI", "position": [0, 1.5, 0], "children": [
        {"name": "Close", "position": [1, 0, 0], "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]}]}]})"));
  SceneObject* ui = roots.at(0)->FindChild("UI");
  fx.Step(2);
  RayHit hit;
  // The button's world place is (1, 1.5, -8), the sum of the three local positions, so this ray
  // along x = 1 meets it.
  ASSERT_TRUE(Physics::Raycast({1, 1.5f, 0}, {0, 0, -1}, 20, Physics::DefaultRaycastLayers(), hit));
  EXPECT_EQ(hit.object->Name(), "Close");
  ui->SetLocalEulerAngles({0, 180, 0});  // the button swings to the other side
  // Only the picture between body and button was turned, and no step has run, yet the button has
  // already left this line.
  EXPECT_FALSE(Physics::Raycast({1, 1.5f, 0}, {0, 0, -1}, 20, Physics::DefaultRaycastLayers(), hit));
  ASSERT_TRUE(Physics::Raycast({-1, 1.5f, 0}, {0, 0, -1}, 20, Physics::DefaultRaycastLayers(), hit));
  EXPECT_EQ(hit.object->Name(), "Close");
}

TEST(PhysicsBridge, FreeBodyFallsAndAnImpulsePushesItAndPauseFreezesIt) {
  test::Fixture fx;
  fx.Build(nlohmann::json::parse(R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Crate", "position": [0, 3, 0], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]}]})"));
  SceneObject* crate = FindByName("Crate");
  fx.StepSeconds(2);
  // A box one unit high rests with its centre half a unit above the floor's top at y = 0.
  EXPECT_NEAR(crate->Position().y, 0.5f, 0.05f);
  RayHit hit;  // where the simulation put it is where rays find it
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, Physics::DefaultRaycastLayers(), hit));
  EXPECT_EQ(hit.object, crate);
  EXPECT_NEAR(hit.point.y, 1.0f, 0.06f);
  crate->GetComponent<RigidBody>()->AddImpulse({20, 5, 10});
  fx.Step(3);
  const Vec3 v = crate->GetComponent<RigidBody>()->Velocity();
  EXPECT_GT(v.x, 0);
  EXPECT_GT(v.z, 0);
  // The impulse is twice as strong along x as along z, and friction must not change which is
  // greater.
  EXPECT_GT(v.x, v.z);
  fx.World().SetTimeScale(0);
  const Vec3 at = crate->Position();
  fx.Step(30);
  // The crate was still moving when time stopped, so an exact match after 30 frames shows that the
  // pause holds it and not that it had come to rest.
  EXPECT_EQ(crate->Position(), at);
}

}  // namespace
}  // namespace zk
