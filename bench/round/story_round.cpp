// A story scene played headless by a bot paced like a person, to measure whether a first-time
// player gets through: the arena bot's hands and eyes (0.5 s from first sight to the first shot,
// 3 degrees of aim wobble, at most 180 degrees a second of turning, 60 degrees of view either
// side, hearing within 5 units) with a player's knowledge of the level: what it has seen in its
// line of sight, the room's signs, the way to the exit the signs show. It walks with the scene's
// walkable grid, takes the kits it needs once it has seen them, uses the props a player must use,
// dies for real and restarts with Enter as a player does.
//
//   story_round --scene NAME [--seeds N] [--difficulty relaxed|normal] [--still] [--lives N]
//               [--assets DIR] [--write-bot FILE] [--bot-seed N] [--verbose]
//
// It prints one line per seed and a SUMMARY line (for "BossFight" a second one, for the boss).
// --still plays a player who walks in past the door and then stands still: how long until the
// ads kill it. --write-bot writes the bot's input of one seed as an input script, which the
// headless runner plays back to the same run (`zarnik --headless --scene NAME --seed N --input FILE`).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "bench/round/bot_hands.h"
#include "bench/round/human_limits.h"
#include "engine/core/physics_bridge.h"
#include "engine/core/world.h"
#include "engine/headless/headless_devices.h"
#include "engine/nav/nav_grid.h"
#include "enemies/ad.h"
#include "enemies/lybra.h"
#include "enemies/morvex.h"
#include "levels/boss_fight.h"
#include "levels/general_level_controller.h"
#include "levels/hall.h"
#include "levels/pose_by_state.h"
#include "levels/room4.h"
#include "player/ammo_kit.h"
#include "player/camera_attack.h"
#include "player/health_kit.h"
#include "platform/platform.h"

namespace zk {
namespace {

using namespace bot;

std::string gAssets = ZARNIK_ASSETS_DIR;
bool gVerbose = false;

// Walks over the scene's walkable grid. Doors and gates stand in the grid as walls when the scene
// is built, so cells around them count as open: the bot walks up to a door as a player does and
// waits there until it opens.
class Planner {
 public:
  void Reset(const nav::NavGrid* grid, std::vector<Vec3> doors) {
    grid_ = grid;
    doors_ = std::move(doors);
    goalCell_ = nav::NavGrid::kNoCell;
    cost_.clear();
  }
  bool Ready() const { return grid_ && !grid_->Empty(); }

  bool Open(int cell) const {
    if (cell < 0) return false;
    if (grid_->Walkable(cell)) return true;
    const Vec3 c = grid_->CellCenter(cell);
    for (const Vec3& d : doors_)
      if (std::fabs(c.x - d.x) < 2.2f && std::fabs(c.z - d.z) < 2.2f) return true;
    return false;
  }

  // The open cell nearest to a point, searched outwards to `reach` units.
  int Nearest(Vec3 p, float reach = 4.f) const {
    const int c = grid_->CellAt(p);
    if (Open(c)) return c;
    const int steps = static_cast<int>(reach / grid_->CellSize());
    int best = nav::NavGrid::kNoCell;
    float bestD = 1e9f;
    const int cx = c >= 0 ? grid_->CellX(c) : 0, cz = c >= 0 ? grid_->CellZ(c) : 0;
    if (c < 0) return best;
    for (int dz = -steps; dz <= steps; ++dz)
      for (int dx = -steps; dx <= steps; ++dx) {
        if (!grid_->InBounds(cx + dx, cz + dz)) continue;
        const int n = grid_->Index(cx + dx, cz + dz);
        if (!Open(n)) continue;
        const float d = static_cast<float>(dx * dx + dz * dz);
        if (d < bestD) bestD = d, best = n;
      }
    return best;
  }

  // The point to walk towards on the way from `from` to `goal` (the goal itself when close), or
  // false when there is no way.
  bool Next(Vec3 from, Vec3 goal, Vec3& waypoint, float* remaining = nullptr) {
    const int target = Nearest(goal);
    const int start = Nearest(from, 2.f);
    if (target < 0 || start < 0) return false;
    if (target != goalCell_) Flood(target);
    if (cost_[start] == kFar) return false;
    if (remaining) *remaining = static_cast<float>(cost_[start]) * grid_->CellSize() / 5.f;
    int cell = start;
    for (int i = 0; i < 8 && cell != target; ++i) cell = Downhill(cell);
    waypoint = cell == target ? goal : grid_->CellCenter(cell);
    return true;
  }

 private:
  static constexpr uint32_t kFar = 0xFFFFFFFFu;

  int Downhill(int cell) const {
    int best = cell;
    uint32_t bestCost = cost_[cell];
    for (int i = 0; i < 8; ++i) {
      const int x = grid_->CellX(cell) + nav::NavGrid::kStepX[i], z = grid_->CellZ(cell) + nav::NavGrid::kStepZ[i];
      if (!grid_->InBounds(x, z)) continue;
      const int n = grid_->Index(x, z);
      if (cost_[n] < bestCost) bestCost = cost_[n], best = n;
    }
    return best;
  }

  void Flood(int target) {
    goalCell_ = target;
    cost_.assign(static_cast<std::size_t>(grid_->CellCount()), kFar);
    using Item = std::pair<uint32_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    cost_[target] = 0;
    open.push({0, target});
    while (!open.empty()) {
      const auto [c, cell] = open.top();
      open.pop();
      if (c != cost_[cell]) continue;
      const int x0 = grid_->CellX(cell), z0 = grid_->CellZ(cell);
      for (int i = 0; i < 8; ++i) {
        const int x = x0 + nav::NavGrid::kStepX[i], z = z0 + nav::NavGrid::kStepZ[i];
        if (!grid_->InBounds(x, z)) continue;
        const int n = grid_->Index(x, z);
        if (!Open(n)) continue;
        const bool diagonal = i >= 4;
        if (diagonal && (!Open(grid_->Index(x, z0)) || !Open(grid_->Index(x0, z)))) continue;
        const uint32_t nc = c + (diagonal ? 7u : 5u);
        if (nc < cost_[n]) cost_[n] = nc, open.push({nc, n});
      }
    }
  }

  const nav::NavGrid* grid_ = nullptr;
  std::vector<Vec3> doors_;
  int goalCell_ = nav::NavGrid::kNoCell;
  std::vector<uint32_t> cost_;
};

// The scene's level controller: the object tagged "MANAGER", or (the story rooms' controllers
// carry no tag) the one with a room controller.
SceneObject* Manager(engine::World& w) {
  if (SceneObject* m = w.FindWithTag("MANAGER")) return m;
  for (SceneObject* o : w.Objects())
    if (o->GetComponent<GeneralLevelController>() || o->GetComponent<Room4>()) return o;
  return nullptr;
}

enum class Mode { Bot, Still, Brisk };

// What the bot is doing, for the verbose log.
struct Reading {
  int hp = 0;
  std::string doing;
};

class StoryBot : public BotHands {
 public:
  StoryBot(engine::World*& world, Mode mode, unsigned long long seed) : world_(world), mode_(mode), seed_(seed) {}

  void Think(long long frame) override {
    if (world_) Decide(frame);
  }

  // Uses act on the scene right after sampling, as the runner's "use" lines do.
  void RunActions(long long frame, engine::World& w) override {
    for (const std::string& name : uses_) {
      if (SceneObject* o = w.FindByName(name)) {
        w.SendMessage(o, "ACTION", {});
        Line(frame, "use " + name);
      }
    }
    uses_.clear();
  }

  // A new scene (the first, a restart, or the next room): what was seen is forgotten.
  void SceneLoaded() {
    fresh_ = true;
    // Only the first room of ads is met by a player who has never seen an ad wake.
    if (world_ && world_->SceneName() != "Room2") knowsAds_ = true;
    introSkipOffered_ = BossFight::IntroSeen();
  }

  const Reading& Now() const { return reading_; }

 private:

  // Everything the bot has seen in this scene, by object.
  struct Seen {
    Vec3 where{0};
    long long firstSeen = 0;
  };

  void Learn(engine::World& w) {
    fresh_ = false;
    seen_.clear();
    gaveUp_.clear();
    kitFrames_.clear();
    visited_.clear();
    lastTarget_ = nullptr;
    deadSince_ = -1;
    entered_ = false;
    std::vector<Vec3> doors;
    for (SceneObject* o : w.Objects()) {
      const std::string& n = o->Name();
      const bool door = n.find("Door") != std::string::npos || n.find("Gate") != std::string::npos;
      if (door && (o->GetComponent<Animator>() || o->GetComponent<PoseByState>() || n == "EntryDoor")) doors.push_back(o->Position());
    }
    // The story rooms' doors sit where their controller stands.
    if (SceneObject* m = Manager(w))
      if (m->GetComponent<GeneralLevelController>()) doors.push_back(m->Position());
    planner_.Reset(&w.Physics().WalkableGrid(), doors);
    // The room's signs: where the exit is.
    exitKnown_ = false;
    exitSign_ = nullptr;
    SceneObject* sign = w.FindByName("ExitSign");
    SceneObject* m = Manager(w);
    if (m && sign) {
      float x = sign->Position().x;
      if (auto* g = m->GetComponent<GeneralLevelController>()) x = g->X - 1.5f;
      if (auto* r = m->GetComponent<Room4>()) x = r->X - 1.5f;
      exit_ = Vec3(x, 0, sign->Position().z);
      exitSign_ = sign;  // the way out is known once the sign has been seen
    }
    // The room's door, where a newcomer stops to look round; a retry of the same room skips it.
    entryLook_ = -1;
    hasEntry_ = false;
    if (m && (m->GetComponent<GeneralLevelController>() || m->GetComponent<Room4>())) {
      entry_ = m->Position();
      hasEntry_ = w.SceneName() != lastScene_;
    }
    lastScene_ = w.SceneName();
    lastHp_ = -1;
    hurtAt_ = -1;
    turnRound_ = 0;
    if (m && m->GetComponent<Hall>()) {
      SceneObject* boss = w.FindByName("BossSign");
      exit_ = Vec3(boss ? boss->Position().x + 3 : -63.f, 0, 7.5f);
      exitKnown_ = true;
    }
    start_ = Vec3(0);
    if (SceneObject* body = w.FindWithTag("Player")) start_ = body->Position();
  }

  // In view and in the line of sight, or close enough to hear.
  bool Perceives(engine::World& w, SceneObject* o, Vec3 point, Vec3 eye, float yaw, float reach = 60.f) {
    Vec3 d = point - eye;
    Vec3 flat(d.x, 0, d.z);
    const float dist = glm::length(flat);
    if (dist < kTouch) return true;
    if (dist > reach) return false;
    if (std::fabs(Wrap(YawOf(flat) - yaw)) > kScreenHalfWidth) return false;
    RayHit hit;
    const float full = glm::length(d);
    if (full < 0.01f) return true;
    if (!w.Physics().Raycast(eye, d / full, full, Physics::DefaultRaycastLayers(), hit) || !hit.object) return true;
    if (hit.distance >= full - 0.6f) return true;
    for (SceneObject* p = hit.object; p; p = p->Parent())
      if (p == o) return true;
    return false;
  }

  static bool Alive(SceneObject* o) {
    if (o->IsDestroyed() || !o->ActiveInHierarchy()) return false;
    if (auto* ad = o->GetComponent<AD>()) return ad->HP > 0;
    if (auto* m = o->GetComponent<Morvex>()) return !m->Keyed;
    if (auto* l = o->GetComponent<Lybra>()) return l->HP > 0;
    return true;
  }

  void Decide(long long frame) {
    engine::World& w = *world_;
    if (fresh_) Learn(w);
    wantAxes_["Vertical"] = 0;
    wantAxes_["Horizontal"] = 0;
    SceneObject* cam = w.FindWithTag("MainCamera");
    SceneObject* body = w.FindWithTag("Player");
    auto* me = cam ? cam->GetComponent<CameraAttack>() : nullptr;
    if (!me) {
      // The dead player's objects are renamed, not retagged; without them, an intro plays.
      for (SceneObject* o : w.Objects())
        if (auto* c = o->GetComponent<CameraAttack>()) me = c, cam = o, body = me->Player.Get();
      if (!me || !body) return;
    }
    reading_.hp = me->HP;
    if (me->Dead) {
      learned_ = true;  // a brisk newcomer goes carefully after his first death
      // Read the death panel, then Enter.
      if (deadSince_ < 0) deadSince_ = frame;
      if (frame - deadSince_ == 90) taps_.push_back("Submit");
      reading_.doing = "dead";
      return;
    }
    deadSince_ = -1;
    if (!cam->ActiveInHierarchy()) {
      // An intro: seen once, then skipped with Enter as a player who knows it would.
      reading_.doing = "watching";
      if (introSkipOffered_ && !fresh_ && frame % 30 == 0) taps_.push_back("Submit");
      return;
    }
    const Vec3 eye = cam->Position();
    const Vec3 feet = body->Position();
    const float yaw = YawOf(body->Forward());
    if (exitSign_ && !exitKnown_) {
      // The sign hangs on a wall: the point looked at is its face, a little out from the wall.
      Vec3 face = exitSign_->Position() - eye;
      face.y = 0;
      const float d = glm::length(face);
      const Vec3 point = d > 1.f ? exitSign_->Position() - face / d * 0.8f : exitSign_->Position();
      if (Perceives(w, exitSign_, point, eye, yaw)) exitKnown_ = true;
    }
    // A blow: felt at once, looked for half a second later.
    if (lastHp_ >= 0 && me->HP < lastHp_ && hurtAt_ < 0) hurtAt_ = frame;
    if (lastHp_ >= 0 && me->HP < lastHp_ && !Brisk()) backsOff_ = true;
    lastHp_ = me->HP;

    // Remember what is seen.
    std::set<SceneObject*> now;
    for (SceneObject* o : w.Objects()) {
      const bool enemy = o->GetComponent<AD>() || o->GetComponent<Morvex>() || o->GetComponent<Lybra>();
      const bool kit = o->GetComponent<HealthKit>() || o->GetComponent<AmmoKit>();
      if (!enemy && !kit) continue;
      now.insert(o);
      if (!Alive(o)) continue;
      Vec3 look = o->Position() + Vec3(0, enemy ? 1.6f : 0.f, 0);
      if (o->GetComponent<Lybra>()) look = o->Position() + Vec3(0, 2.0f, 0);
      if (Perceives(w, o, look, eye, yaw)) {
        auto it = seen_.find(o);
        if (it == seen_.end()) seen_[o] = {o->Position(), frame};
        else it->second.where = o->Position();
      }
    }
    for (auto it = seen_.begin(); it != seen_.end();) it = now.count(it->first) ? std::next(it) : seen_.erase(it);
    for (auto it = gaveUp_.begin(); it != gaveUp_.end();) it = now.count(*it) ? std::next(it) : gaveUp_.erase(it);
    if (lastTarget_ && !now.count(lastTarget_)) lastTarget_ = nullptr;

    if (mode_ == Mode::Still) {
      StandStill(w, me, body, feet, yaw);
      return;
    }

    // The nearest threat in sight (awake, or asleep but close), the boss included once it fights.
    SceneObject* target = nullptr;
    float best = 1e9f, nearestAwake = 1e9f;
    SceneObject* bossObject = nullptr;
    for (auto& [o, s] : seen_) {
      if (!Alive(o)) continue;
      Vec3 d = o->Position() - eye;
      d.y = 0;
      const float dist = glm::length(d);
      bool awake = false, threat = false;
      if (auto* ad = o->GetComponent<AD>()) awake = !ad->Far, threat = true;
      else if (auto* l = o->GetComponent<Lybra>()) {
        bossObject = o;
        awake = !l->Starting, threat = awake;
      }
      if (!threat || gaveUp_.count(o)) continue;
      if (awake) nearestAwake = std::min(nearestAwake, dist);
      const bool inView = std::fabs(Wrap(YawOf(d) - yaw)) <= kScreenHalfWidth || dist < kTouch;
      if (!inView) continue;
      // A billboard that stands still is scenery to someone who has never seen one move.
      if (awake) knowsAds_ = true;
      if (!awake && !knowsAds_) continue;
      const float weight = awake ? dist : dist + 12.f;
      // Asleep ones are worth a shot too once there is nothing awake about (the boss's army
      // counts every point), but only those standing clear in view.
      if (dist < kShotRange && weight < best) best = weight, target = o;
    }

    // Hurt by something not on the screen: after the reaction time, turn round to look for it.
    if (hurtAt_ >= 0 && frame - hurtAt_ >= kTurnRoundFrames) {
      if (!target) turnRound_ = 180.f;
      hurtAt_ = -1;
    }
    if (target) turnRound_ = 0;

    float turn = 0, forward = 0, side = 0;
    bool walking = false;
    const bool needHealth = me->HP <= 55;
    const bool needAmmo = me->ammo + me->AmmoInventory <= 4;
    SceneObject* kit = nullptr;
    float kitDistance = 1e9f;
    for (auto& [o, s] : seen_) {
      Kit* k = o->GetComponent<HealthKit>();
      if (!k) k = o->GetComponent<AmmoKit>();
      if (!k || k->wait || !Alive(o) || gaveUp_.count(o)) continue;
      const bool health = dynamic_cast<HealthKit*>(k) != nullptr;
      const float dist = glm::length(o->Position() - feet);
      // What is needed, or what lies close by and would help.
      const bool handy = dist < 6.f && (health ? me->HP < 100 : me->AmmoInventory < 30);
      if (!(health ? needHealth : needAmmo) && !handy) continue;
      if (dist < kitDistance) kitDistance = dist, kit = o;
    }

    auto walkTo = [&](Vec3 goal) {
      Vec3 way;
      if (!planner_.Ready() || !planner_.Next(feet, goal, way)) {
        way = goal;
        visited_.push_back(goal);  // no way there: somewhere else first
      }
      Vec3 to = way - feet;
      to.y = 0;
      if (glm::length(to) < 0.3f) to = goal - feet, to.y = 0;
      walking = true;
      if (glm::length(to) < 0.05f) return;
      turn = Wrap(YawOf(to) - yaw);
      forward = std::fabs(turn) < 35 ? 1.f : 0.f;
    };

    if (kit && (nearestAwake > 4.f || me->HP <= 30)) {
      reading_.doing = "to a kit";
      // A kit that eight seconds of walking do not reach has no way to it from here.
      if (++kitFrames_[kit] > 480 || stuck_ > 180) gaveUp_.insert(kit), stuck_ = 0;
      walkTo(kit->Position());
    } else if (target) {
      reading_.doing = "fighting";
      if (target != lastTarget_) sinceNewTarget_ = 0;
      lastTarget_ = target;
      // Eight seconds on one target that neither falls nor comes: out of reach (behind a door, a
      // crate); a person gives up on it and goes on.
      if (++sinceNewTarget_ > 480 && !target->GetComponent<Lybra>()) gaveUp_.insert(target);
      Vec3 aimAt = target->Position();
      Vec3 to = aimAt - eye;
      to.y = 0;
      const float dist = glm::length(to);
      const float wobble = kAimWobble * std::sin(static_cast<float>(frame) * 0.37f + static_cast<float>(seed_));
      turn = Wrap(YawOf(to) - yaw + wobble);
      const bool boss = target->GetComponent<Lybra>() != nullptr;
      if (!me->HasGun) {
        forward = dist > 1.0f && std::fabs(turn) < 35 ? 1.f : 0.f;
        if (std::fabs(turn) < 12 && dist < 1.6f && frame % 20 == 0) taps_.push_back(frame % 40 == 0 ? "PowerPunch" : "Shoot");
      } else {
        // Keep a little room, once a blow has taught that the ads strike by touching.
        // Before that, a newcomer presses on into the room as he shoots.
        if (dist < (boss ? 7.f : 3.5f) && (boss || backsOff_)) forward = -1.f;
        else if (!backsOff_ && !boss && (dist > 2.f || Brisk()) && std::fabs(turn) < 35) forward = 1.f;
        if (std::fabs(turn) < 4.f && sinceNewTarget_ > kReactionFrames && !me->Waiting && !me->ForceReload &&
            me->ammo > 0) {
          // Fire along the real facing, as the mouse points, once the crosshair looks on the target
          // (the wobble is the error a person does not see: such a shot can miss). What stands in
          // front of the target, a crate or a wall, is seen: the bot steps aside instead.
          RayHit hit;
          Vec3 dir = cam->Forward();
          dir.y = 0;
          dir = glm::normalize(dir);
          bool blocked = false;
          if (w.Physics().Raycast(eye, dir, 50.f, me->Shootables, hit) && hit.object) {
            bool enemy = false;
            for (SceneObject* p = hit.object; p; p = p->Parent())
              enemy = enemy || p->GetComponent<AD>() || p->GetComponent<Morvex>() || p->GetComponent<Lybra>();
            blocked = !enemy && hit.distance < dist - 1.f;
          }
          if (blocked) {
            if (std::fabs(turn) < 1.5f) side = (frame / 120) % 2 ? 1.f : -1.f;
          } else if (frame - lastClick_ >= kClickFrames) {
            taps_.push_back("Shoot");
            lastClick_ = frame;
          }
        }
      }
    } else if (turnRound_ > 0) {
      reading_.doing = "turning round";
      lastTarget_ = nullptr;
      turn = kMaxTurn;
      turnRound_ -= kMaxTurn;
    } else if (hasEntry_ && !Brisk() && entryLook_ != 0 && feet.x < entry_.x - kEntryStep) {
      // A few steps past the door: stop and look round the room, left, right and back.
      reading_.doing = "looking round the room";
      lastTarget_ = nullptr;
      if (entryLook_ < 0) entryLook_ = kEntryLookFrames;
      const int t = kEntryLookFrames - entryLook_;
      const int q = kEntryLookFrames / 4;
      turn = t < q ? -0.75f * kMaxTurn : t < 3 * q ? 0.75f * kMaxTurn : -0.75f * kMaxTurn;
      if (--entryLook_ == 0) hasEntry_ = false;
    } else {
      lastTarget_ = nullptr;
      Vec3 goal;
      if (Goal(w, feet, goal)) {
        reading_.doing = "walking";
        // Never near the boss while it waits: away from it first.
        if (bossObject && bossObject->GetComponent<Lybra>()->Starting && glm::length(bossObject->Position() - feet) < 8.f) {
          Vec3 away = feet - bossObject->Position();
          away.y = 0;
          goal = Vec3(0, 0, -12);
          if (glm::length(away) > 0.1f && feet.z < bossObject->Position().z) goal = feet + glm::normalize(away) * 4.f;
        }
        lastGoal_ = goal;
        walkTo(goal);
      } else {
        reading_.doing = "looking round";
        turn = 4.f;
      }
      UseWhatIsAhead(w, eye, cam, feet);
    }

    // Stuck: trying to move, and hardly anywhere in the last second.
    if (frame - anchorFrame_ >= 60) {
      if (glm::length(feet - lastPos_) < 0.3f && (forward != 0 || side != 0 || walking)) stuck_ += 60;
      else stuck_ = 0;
      lastPos_ = feet;
      anchorFrame_ = frame;
    }
    if (stuck_ >= 60) side = (frame / 90) % 2 ? 1.f : -1.f;
    if (stuck_ > 240) visited_.push_back(lastGoal_), stuck_ = 0;  // give that place up
    for (const Vec3& v : visited_)
      if (glm::length(v - feet) < 3.f) goto known;
    visited_.push_back(feet);
  known:
    turn = std::clamp(turn, -kMaxTurn, kMaxTurn);
    mouseX_ = turn / kDegreesPerMouseUnit;
    wantAxes_["Vertical"] = forward;
    wantAxes_["Horizontal"] = side;
  }

  // Where to go when nothing needs shooting: the key carriers seen, the exit once the room lets
  // the player out, else the parts of the room not yet walked.
  bool Goal(engine::World& w, Vec3 feet, Vec3& goal) {
    SceneObject* m = Manager(w);
    if (m) {
      if (auto* r = m->GetComponent<Room4>(); r && r->KeysCollected < Room4::kKeysNeeded) {
        float best = 1e9f;
        for (auto& [o, s] : seen_) {
          if (!o->GetComponent<Morvex>() || !Alive(o)) continue;
          const float d = glm::length(o->Position() - feet);
          if (d < best) best = d, goal = o->Position();
        }
        if (best < 1e8f) return true;
        return Explore(w, feet, goal);
      }
      if (m->GetComponent<BossFight>()) {
        // The arena: walk round it for what the army has left standing; start over once
        // every part has been seen.
        if (Explore(w, feet, goal)) return true;
        visited_.clear();
        return Explore(w, feet, goal);
      }
    }
    if (exitKnown_) {
      goal = exit_;
      return true;
    }
    if (Explore(w, feet, goal)) return true;
    // Every part walked and still no sign seen: the way on is where the room's signs point.
    if (exitSign_) exitKnown_ = true, goal = exit_;
    return exitSign_ != nullptr;
  }

  // The nearest open place of the room the bot has not been near yet.
  bool Explore(engine::World& w, Vec3 feet, Vec3& goal) {
    const nav::NavGrid& g = w.Physics().WalkableGrid();
    if (g.Empty()) return false;
    float best = 1e9f;
    const int stride = static_cast<int>(4.f / g.CellSize());
    for (int z = 0; z < g.Depth(); z += stride)
      for (int x = 0; x < g.Width(); x += stride) {
        const int c = g.Index(x, z);
        if (!g.Walkable(c)) continue;
        const Vec3 p = g.CellCenter(c);
        bool been = false;
        for (const Vec3& v : visited_) been = been || glm::length(v - p) < 4.f;
        // The boss's ground is no place to look round while it waits.
        for (SceneObject* o : w.Objects())
          if (auto* l = o->GetComponent<Lybra>(); l && l->Starting) been = been || glm::length(o->Position() - p) < 10.f;
        if (been) continue;
        const float d = glm::length(p - feet);
        if (d < best) best = d, goal = p;
      }
    return best < 1e8f;
  }

  // "E" on what the crosshair rests on, when it is something a player uses: a gift ad's key.
  void UseWhatIsAhead(engine::World& w, Vec3 eye, SceneObject* cam, Vec3 feet) {
    for (auto& [o, s] : seen_) {
      auto* m = o->GetComponent<Morvex>();
      if (!m || !Alive(o) || glm::length(o->Position() - feet) > 2.6f) continue;
      RayHit hit;
      Vec3 dir = cam->Forward();
      dir.y = 0;
      if (w.Physics().Raycast(eye, glm::normalize(dir), 3.f, Physics::DefaultRaycastLayers(), hit) && hit.object) {
        for (SceneObject* p = hit.object; p; p = p->Parent())
          if (p == o) {
            uses_.push_back(o->Name());
            return;
          }
      }
    }
    // Close to a carrier but not yet looking at it: turn to it.
  }

  // The player who only walks in and then waits.
  void StandStill(engine::World& w, CameraAttack*, SceneObject* body, Vec3 feet, float yaw) {
    reading_.doing = "standing";
    if (entered_) return;
    SceneObject* m = Manager(w);
    Vec3 in = feet;
    if (m && m->GetComponent<GeneralLevelController>()) in = m->Position() + Vec3(-8, 0, 0);
    else if (m && m->GetComponent<Room4>()) in = m->Position() + Vec3(-8, 0, 0);
    else {
      entered_ = true;
      return;
    }
    Vec3 to = in - feet;
    to.y = 0;
    if (glm::length(to) < 0.4f) {
      entered_ = true;
      return;
    }
    const float turn = std::clamp(Wrap(YawOf(to) - yaw), -kMaxTurn, kMaxTurn);
    mouseX_ = turn / kDegreesPerMouseUnit;
    wantAxes_["Vertical"] = 1.f;
    (void)body;
  }

  engine::World*& world_;
  Mode mode_;
  unsigned long long seed_;
  bool fresh_ = true;
  bool introSkipOffered_ = false;
  std::map<SceneObject*, Seen> seen_;
  std::set<SceneObject*> gaveUp_;  // kits it could not get to, ads it could not hit
  std::map<SceneObject*, int> kitFrames_;
  std::vector<Vec3> visited_;
  Planner planner_;
  Vec3 exit_{0}, start_{0}, entry_{0};
  bool exitKnown_ = false;
  SceneObject* exitSign_ = nullptr;
  bool hasEntry_ = false;
  int entryLook_ = -1;
  std::string lastScene_;
  int lastHp_ = -1;
  long long hurtAt_ = -1;
  float turnRound_ = 0;
  long long lastClick_ = -1000;
  bool knowsAds_ = false;  // has seen an ad wake: a still billboard may be one
  bool backsOff_ = false;  // has been struck: keeps the ads at a distance
  bool learned_ = false;   // has died once
  bool Brisk() const { return mode_ == Mode::Brisk && !learned_; }
  bool entered_ = false;
  long long deadSince_ = -1;
  std::vector<std::string> uses_;
  SceneObject* lastTarget_ = nullptr;
  int sinceNewTarget_ = 0;
  Vec3 lastPos_{0}, lastGoal_{0};
  int stuck_ = 0;
  long long anchorFrame_ = 0;
  Reading reading_;
};

// One seed's run.
struct Run {
  bool survivedFirst20 = false;
  bool reached = false;  // the exit (BossFight: the army cleared)
  int lives = 0;         // lives used up to the exit (or all of them)
  double time = 0;       // game seconds up to the exit
  bool bossSurvived20 = false, bossDone = false;
  int bossLives = 0;
  double bossTime = 0;
  double stillDeath = -1;  // standing still: seconds from standing to dying
  std::string script;
};

Run Play(const std::string& scene, unsigned long long seed, Mode mode, int maxLives, const std::string& difficulty,
         double limitSeconds) {
  engine::World* current = nullptr;
  BossFight::ForgetIntro();  // each seed is a new run of the game
  auto bot = std::make_shared<StoryBot>(current, mode, seed);
  engine::WorldConfig cfg;
  cfg.assetsDir = gAssets;
  cfg.seed = seed;
  engine::Devices dev;
  dev.input = bot;
  engine::World world(cfg, dev);
  current = &world;
  world.AddTraceListener([&](const engine::TraceEvent& e) {
    if (e.event == "scene.load") bot->SceneLoaded();
  });
  if (difficulty == "relaxed") {
    PlayerOptions o = world.GetDevices().options->Values();
    o.relaxedStory = true;
    world.GetDevices().options->SetValues(o);
  }
  std::string error;
  if (!world.LoadScene(scene, &error)) {
    std::fprintf(stderr, "story_round: %s\n", error.c_str());
    std::exit(2);
  }
  bot->SceneLoaded();
  Run r;
  int deaths = 0;
  bool wasDead = false;
  double lifeStart = 0, standStart = -1;
  bool armyDone = false;
  int armyDeaths = 0;
  double armyTime = 0;
  const bool bossScene = scene == "BossFight";
  const long long frames = static_cast<long long>(limitSeconds / kDt);
  for (long long i = 0; i < frames; ++i) {
    world.Step(kDt);
    const double t = (i + 1) * kDt;
    if (world.SceneName() != scene) {  // the exit: the next scene was loaded
      if (bossScene) {
        r.bossDone = true;
        r.bossLives = deaths - armyDeaths + 1;
        r.bossTime = t - armyTime;
      } else {
        r.reached = true;
        r.lives = deaths + 1;
        r.time = t;
      }
      break;
    }
    CameraAttack* me = nullptr;
    for (SceneObject* o : world.Objects())
      if (auto* c = o->GetComponent<CameraAttack>()) me = c;
    SceneObject* m = Manager(world);
    if (bossScene && m && !armyDone) {
      if (auto* b = m->GetComponent<BossFight>(); b && b->CalledToFight) {
        armyDone = true;
        r.reached = true;
        r.lives = deaths + 1;
        r.time = t;
        armyDeaths = deaths;
        armyTime = t;
      }
    }
    if (gVerbose && i % 60 == 0 && me) {
      SceneObject* b = me->Player.Get();
      const Vec3 p = b ? b->Position() : Vec3(0);
      std::printf("  %5.1f s  hp %3d ammo %2d+%3d  at (%.1f, %.1f)  %s%s\n", t, me->HP, me->ammo, me->AmmoInventory, p.x, p.z,
                  bot->Now().doing.c_str(), me->PlayerControl && !me->PlayerControl->Enabled() ? " (no control)" : "");
      if (m)
        if (auto* bf = m->GetComponent<BossFight>())
          std::printf("          army %d, %d under the container\n", bf->Score, bf->spawner.ADSParent ? bf->spawner.ADSParent->ChildCount() : 0);
    }
    if (mode == Mode::Still && me && standStart < 0 && bot->Now().doing == "standing") standStart = t;
    const bool dead = me && me->Dead;
    if (dead && !wasDead) {
      ++deaths;
      const double lived = t - lifeStart;
      if (deaths == 1) r.survivedFirst20 = lived >= 20;
      if (bossScene && armyDone && deaths == armyDeaths + 1) r.bossSurvived20 = t - armyTime >= 20;
      if (gVerbose) std::printf("  seed %llu: death %d at %.1f s (%s)\n", seed, deaths, t, bot->Now().doing.c_str());
      if (mode == Mode::Still) {
        r.stillDeath = t - (standStart < 0 ? 0 : standStart);
        break;
      }
      if (deaths >= maxLives + (armyDone ? armyDeaths : 0)) break;
    }
    if (!dead && wasDead) lifeStart = t;
    wasDead = dead;
  }
  if (deaths == 0) r.survivedFirst20 = true;
  if (bossScene && armyDone && deaths == armyDeaths) r.bossSurvived20 = true;
  if (!r.reached) r.lives = deaths;
  if (bossScene && armyDone && !r.bossDone) r.bossLives = deaths - armyDeaths;
  r.script = bot->Script();
  current = nullptr;
  return r;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
  std::string scene, difficulty = "normal", writeBot;
  int seeds = 10, lives = 6, botSeed = 1;
  bool still = false, brisk = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--scene" && i + 1 < argc) scene = argv[++i];
    else if (a == "--seeds" && i + 1 < argc) seeds = std::atoi(argv[++i]);
    else if (a == "--difficulty" && i + 1 < argc) difficulty = argv[++i];
    else if (a == "--lives" && i + 1 < argc) lives = std::atoi(argv[++i]);
    else if (a == "--assets" && i + 1 < argc) zk::gAssets = argv[++i];
    else if (a == "--write-bot" && i + 1 < argc) writeBot = argv[++i];
    else if (a == "--bot-seed" && i + 1 < argc) botSeed = std::atoi(argv[++i]);
    else if (a == "--still") still = true;
    else if (a == "--brisk") brisk = true;
    else if (a == "--verbose") zk::gVerbose = true;
    else scene.clear(), i = argc;
  }
  if (scene.empty() || (difficulty != "normal" && difficulty != "relaxed") || seeds < 1) {
    std::fprintf(stderr,
                 "usage: story_round --scene NAME [--seeds N] [--difficulty relaxed|normal] [--still | --brisk] [--lives N]\n"
                 "                   [--assets DIR] [--write-bot FILE] [--bot-seed N] [--verbose]\n");
    return 2;
  }
  const bool boss = scene == "BossFight";
  if (still) {
    std::vector<double> times;
    for (int s = 1; s <= seeds; ++s) {
      const zk::Run r = zk::Play(scene, static_cast<unsigned long long>(s), zk::Mode::Still, 1, difficulty, 180);
      if (s == botSeed && !writeBot.empty()) {
        std::ofstream out(writeBot);
        out << "# The story bot's still player in \"" << scene << "\" (seed " << botSeed
            << "), written by bench/round/story_round.\n"
            << r.script;
      }
      if (r.stillDeath >= 0) std::printf("seed %d: standing still, dead after %.1f s\n", s, r.stillDeath);
      else std::printf("seed %d: standing still, alive after 180 s\n", s);
      times.push_back(r.stillDeath >= 0 ? r.stillDeath : 1e9);
    }
    const double longest = *std::max_element(times.begin(), times.end());
    if (longest >= 1e9) std::printf("STILL story_round %s: not every still player died within 180 s\n", scene.c_str());
    else
      std::printf("STILL story_round %s: a player standing still died after %.1f s at the median, %.1f s at the longest\n",
                  scene.c_str(), zk::Median(times), longest);
    return 0;
  }
  int a = 0, b = 0, ba = 0, bb = 0, fought = 0;
  std::vector<double> livesUsed, times, bossLivesUsed, bossTimes;
  const double limit = boss ? 1800 : 900;
  for (int s = 1; s <= seeds; ++s) {
    const zk::Run r =
        zk::Play(scene, static_cast<unsigned long long>(s), brisk ? zk::Mode::Brisk : zk::Mode::Bot, lives, difficulty, limit);
    std::printf("seed %d: first 20 s %s; %s after %d lives, %.1f s", s, r.survivedFirst20 ? "survived" : "died",
                r.reached ? (boss ? "army cleared" : "exit reached") : "not through", r.lives, r.time);
    if (boss && r.reached)
      std::printf("; boss %s after %d more lives, %.1f s", r.bossDone ? "defeated" : "not defeated", r.bossLives, r.bossTime);
    std::printf("\n");
    a += r.survivedFirst20;
    b += r.reached && r.lives <= 3;
    livesUsed.push_back(r.reached ? r.lives : r.lives + 1);
    if (r.reached) times.push_back(r.time);
    if (boss && r.reached) {
      ++fought;
      ba += r.bossSurvived20;
      bb += r.bossDone && r.bossLives <= 3;
      bossLivesUsed.push_back(r.bossDone ? r.bossLives : r.bossLives + 1);
      if (r.bossDone) bossTimes.push_back(r.bossTime);
    }
    if (s == botSeed && !writeBot.empty()) {
      std::ofstream out(writeBot);
      out << "# The story bot's run of \"" << scene << "\" (seed " << botSeed
          << "), written by bench/round/story_round.\n"
          << r.script;
    }
  }
  std::printf("SUMMARY story_round %s: survived the first 20 s in %d of %d; %s within 3 lives in %d of %d; median lives %g; "
              "median time %.0f s\n",
              scene.c_str(), a, seeds, boss ? "cleared the army" : "reached the exit", b, seeds, zk::Median(livesUsed),
              zk::Median(times));
  if (boss)
    std::printf("SUMMARY story_round %s boss: survived the first 20 s of the fight in %d of %d; defeated the boss within 3 "
                "more lives in %d of %d; median lives %g; median time %.0f s\n",
                scene.c_str(), ba, fought, bb, seeds, zk::Median(bossLivesUsed), zk::Median(bossTimes));
  return 0;
}
