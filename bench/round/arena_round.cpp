// A round of the score arena played headless twice per seed: by a player who stands still, and
// by a bot that turns, shoots, punches when the gun is dry, backs off and walks to the kits it
// needs. Prints how long each lasted, the score, and how many ads were awake along the way.
//
//   arena_round [--seeds N] [--minutes M] [--write-bot FILE] [--write-demo FILE] [--assets DIR]
//               [--bot-seed N]
//
// --write-bot writes the bot's input of one seed (--bot-seed, 2 unless told) as an input script:
// the headless runner plays it back (`zarnik --headless --scene ScoreMode --seed 2 --input FILE`)
// to the same round. --write-demo writes the demo round of assets/demo/arena.input.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/round/bot_hands.h"
#include "bench/round/human_limits.h"
#include "enemies/ad.h"
#include "engine/core/physics_bridge.h"
#include "engine/core/world.h"
#include "engine/headless/headless_devices.h"
#include "levels/score_mode.h"
#include "player/ammo_kit.h"
#include "player/camera_attack.h"
#include "player/health_kit.h"
#include "platform/platform.h"

namespace zk {
namespace {

using bot::kAimWobble;
using bot::kDegreesPerMouseUnit;
using bot::kDt;
using bot::kFieldOfView;
using bot::kHearing;
using bot::kMaxTurn;
using bot::kReactionFrames;
using bot::kShotRange;
using bot::Wrap;
using bot::YawOf;

// The sinkhole in the north-east corner, with a margin.
bool InPit(Vec3 p) { return p.x > 10.5f && p.x < 17.5f && p.z > 10.5f && p.z < 17.5f; }

// The arena bot, a player standing still, or the demo's directed play (bench/round/bot_hands.h).
class BotInput : public bot::BotHands {
 public:
  enum class Mode { Passive, Bot, Demo };
  explicit BotInput(engine::World*& world, Mode mode) : world_(world), mode_(mode) {}

  void Think(long long frame) override {
    if (mode_ == Mode::Bot && world_) Decide(frame);
    if (mode_ == Mode::Demo && world_) Direct(frame);
  }

  // The demo's clicks, uses and calls act on the scene right after sampling, as the runner's do.
  void RunActions(long long, engine::World& w) override {
    for (const auto& [verb, object, arg] : actions_) {
      SceneObject* o = w.FindByName(object);
      if (!o) continue;
      if (verb == "use") w.SendMessage(o, "ACTION", {});
      else if (verb == "click") {
        if (auto* b = o->GetComponent<Button>()) b->Click();
      } else if (verb == "call") {
        w.SendMessage(o, "Hit", OpArg(static_cast<double>(arg)));
      }
    }
    actions_.clear();
  }

  bool Finished() const { return finished_; }

 private:

  void Decide(long long frame) {
    engine::World& w = *world_;
    SceneObject* cam = w.FindWithTag("MainCamera");
    SceneObject* body = w.FindWithTag("Player");
    if (!cam || !body) return;
    auto* me = cam->GetComponent<CameraAttack>();
    if (!me || me->Dead) {
      wantAxes_["Vertical"] = 0;
      wantAxes_["Horizontal"] = 0;
      return;
    }
    const Vec3 eye = cam->Position();
    const float yaw = YawOf(body->Forward());

    // What is about: ads (awake, or asleep close by) and the kits that are there to take.
    SceneObject* target = nullptr;
    float targetDistance = 1e9f, nearestAwake = 1e9f;
    for (SceneObject* o : w.Objects()) {
      auto* ad = o->GetComponent<AD>();
      if (!ad || o->IsDestroyed() || ad->HP <= 0) continue;
      Vec3 d = o->Position() - eye;
      d.y = 0;
      const float dist = glm::length(d);
      if (!ad->Far) nearestAwake = std::min(nearestAwake, dist);
      // Like a person: what is in view (or close enough to hear), the awake ones first.
      const float off = std::fabs(Wrap(YawOf(d) - yaw));
      if (off > kFieldOfView && dist > kHearing) continue;
      const float weight = ad->Far ? dist + 12.f : dist;
      if ((!ad->Far || dist < 9.f) && weight < targetDistance) {
        targetDistance = weight;
        target = o;
      }
    }
    SceneObject* kit = nullptr;
    const bool needHealth = me->HP <= 55;
    const bool needAmmo = me->ammo + me->AmmoInventory <= 4;
    float kitDistance = 1e9f;
    for (SceneObject* o : w.Objects()) {
      Kit* k = o->GetComponent<HealthKit>();
      if (!k) k = o->GetComponent<AmmoKit>();
      if (!k || k->wait || o->IsDestroyed()) continue;
      const bool health = dynamic_cast<HealthKit*>(k) != nullptr;
      if (!(health ? needHealth : needAmmo)) continue;
      const float dist = Distance(o->Position(), eye);
      if (InPit(o->Position())) continue;
      if (dist < kitDistance) {
        kitDistance = dist;
        kit = o;
      }
    }

    float turn = 0, forward = 0, side = 0;
    const bool fists = !me->HasGun;
    if (kit && (nearestAwake > 3.f || me->HP <= 30)) {
      // Walk to the kit; an ad in the way is dealt with once it is close.
      const Vec3 to = kit->Position() - eye;
      turn = Wrap(YawOf(to) - yaw);
      forward = std::fabs(turn) < 40 ? 1.f : 0.f;
    } else if (target) {
      if (target != lastTarget_) sinceNewTarget_ = 0;
      lastTarget_ = target;
      ++sinceNewTarget_;
      Vec3 to = target->Position() - eye;
      to.y = 0;
      const float dist = glm::length(to);
      // A hand that is not perfectly steady: the aim wanders a little from frame to frame.
      const float wobble = kAimWobble * std::sin(static_cast<float>(frame) * 0.37f);
      turn = Wrap(YawOf(to) - yaw + wobble);
      if (fists) {
        forward = dist > 1.0f ? 1.f : 0.f;
        if (std::fabs(turn) < 12 && dist < 1.6f && frame % 20 == 0) taps_.push_back(frame % 40 == 0 ? "PowerPunch" : "Shoot");
      } else {
        if (dist < 3.5f) forward = -1.f;  // keep a little room
        if (std::fabs(turn) < 1.5f && sinceNewTarget_ > kReactionFrames && dist < kShotRange && !me->Waiting &&
            !me->ForceReload && me->ammo > 0) {
          RayHit hit;
          const Vec3 dir = glm::normalize(Vec3(to.x, 0, to.z));
          if (w.Physics().Raycast(eye, dir, 50.f, me->Shootables, hit) && hit.object) {
            bool onTarget = false;
            for (SceneObject* p = hit.object; p; p = p->Parent()) onTarget = onTarget || p == target;
            if (onTarget) taps_.push_back("Shoot");
            else side = 1.f;  // a pillar or crate between: step aside
          }
        }
      }
    } else {
      lastTarget_ = nullptr;
      turn = 4.f;  // look round for the next one
    }

    // Unstick from walls and crates; and never into the sinkhole: a step that would lead there
    // becomes a step straight away from it.
    if (glm::length(body->Position() - lastPos_) < 0.01f && (forward != 0)) ++stuck_;
    else stuck_ = 0;
    if (stuck_ > 30) side = (frame / 90) % 2 ? 1.f : -1.f;
    lastPos_ = body->Position();
    Vec3 fwd = body->Forward();
    fwd.y = 0;
    fwd = glm::normalize(fwd);
    const Vec3 right(fwd.z, 0, -fwd.x);
    const Vec3 move = fwd * forward + right * side;
    if (glm::length(move) > 0 && (InPit(body->Position() + glm::normalize(move) * 0.8f) ||
                                  InPit(body->Position() + glm::normalize(move) * 2.f))) {
      const Vec3 away = glm::normalize(Vec3(body->Position().x - 14.f, 0, body->Position().z - 14.f));
      forward = glm::dot(away, fwd);
      side = glm::dot(away, right);
    }

    turn = std::clamp(turn, -kMaxTurn, kMaxTurn);
    mouseX_ = turn / kDegreesPerMouseUnit;
    wantAxes_["Vertical"] = forward;
    wantAxes_["Horizontal"] = side;
  }

  // The demo round of assets/demo/arena.input, played with eyes on the scene: take the ammunition
  // kit, fall for the trap kit, empty the gun at the east wall, punch out the welcome ad, pause
  // and resume, take the health kit, look at the fists, and end the round.
  void Direct(long long frame) {
    engine::World& w = *world_;
    SceneObject* cam = w.FindWithTag("MainCamera");
    SceneObject* body = w.FindWithTag("Player");
    if (!cam || !body) return;
    auto* me = cam->GetComponent<CameraAttack>();
    if (!me) return;
    const float yaw = YawOf(body->Forward());
    const Vec3 eye = cam->Position();
    float turn = 0, forward = 0;
    auto face = [&](Vec3 at) {
      Vec3 to = at - eye;
      to.y = 0;
      turn = Wrap(YawOf(to) - yaw);
      return glm::length(to);
    };
    auto next = [&](int p, const char* comment) {
      phase_ = p;
      phaseFrame_ = frame;
      script_ += std::string("\n# ") + comment + "\n";
    };
    auto taken = [&](const char* name) {
      SceneObject* o = w.FindByName(name);
      Kit* k = o ? static_cast<Kit*>(o->GetComponent<HealthKit>()) : nullptr;
      if (o && !k) k = o->GetComponent<AmmoKit>();
      return !k || k->wait;
    };
    switch (phase_) {
      case 0:
        next(1, "Walk to the ammunition kit ahead on the right and take it (10 more bullets in reserve).");
        [[fallthrough]];
      case 1:
        if (taken("Starter_Ammo")) {
          next(2, "The \"kit\" beside it is an ad: using it costs the whole reserve.");
          break;
        }
        face(w.FindByName("Starter_Ammo")->Position());
        forward = std::fabs(turn) < 10 ? 1.f : 0.f;
        break;
      case 2:
        if (w.FindByName("Trap_Ammo")) actions_.push_back({"use", "Trap_Ammo", 0}), Line(frame, "use Trap_Ammo");
        next(3, "Turn to the east wall and empty the magazine: out of bullets, the gun goes away.");
        break;
      case 3: {
        if (!me->HasGun) {
          next(4, "Bare hands: turn to the web ad that came to greet us and punch it until it falls,\n"
                  "# following it when it backs off.");
          break;
        }
        turn = Wrap(90.f + aimOffset_ - yaw);
        if (std::fabs(turn) < 1.f && !me->Waiting && !me->ForceReload && frame - lastShot_ > 33) {
          // A shot for the wall, not for an ad that has walked into the line.
          RayHit hit;
          const bool ad = w.Physics().Raycast(eye, cam->Forward(), 50.f, me->Shootables, hit) && hit.object &&
                          [&] {
                            for (SceneObject* p = hit.object; p; p = p->Parent())
                              if (p->GetComponent<AD>()) return true;
                            return false;
                          }();
          if (ad) aimOffset_ += 6.f;
          else taps_.push_back("Shoot"), lastShot_ = frame;
        }
        break;
      }
      case 4: {
        SceneObject* ad = w.FindByName("Ad_Welcome");
        if (!ad || ad->IsDestroyed()) {
          next(5, "Pause, look at the menu, resume.");
          break;
        }
        const float dist = face(ad->Position());
        forward = dist > 1.1f && std::fabs(turn) < 30 ? 1.f : 0.f;
        if (dist < 1.5f && std::fabs(turn) < 6 && !me->Waiting && !me->DoTheRest1 && frame - lastShot_ > 10)
          taps_.push_back("Shoot"), lastShot_ = frame;
        break;
      }
      case 5:
        if (frame == phaseFrame_ + 1) taps_.push_back("Cancel");
        if (frame == phaseFrame_ + 90) {
          actions_.push_back({"click", "Resume Button", 0});
          Line(frame, "click \"Resume Button\"");
          next(6, "Turn to the health kit and take it.");
        }
        break;
      case 6:
        if (taken("Starter_Health")) {
          next(7, "Look at the fists while the ads close in.");
          taps_.push_back("Inspect");
          break;
        }
        face(w.FindByName("Starter_Health")->Position());
        forward = std::fabs(turn) < 10 ? 1.f : 0.f;
        break;
      case 7:
        if (frame >= phaseFrame_ + 120) {
          next(8, "The round ends here: the best score is stored and offered to the game service (offline, "
                  "it\n# waits for the next sync), and the death panel shows the score and asks for Enter.");
          actions_.push_back({"call", "PlayerCamera", 500});
          Line(frame, "call PlayerCamera Hit 500");
          endFrame_ = frame + 60;
        }
        break;
      default:
        finished_ = frame >= endFrame_;
        break;
    }
    turn = std::clamp(turn, -kMaxTurn * 2, kMaxTurn * 2);
    mouseX_ = turn / kDegreesPerMouseUnit;
    wantAxes_["Vertical"] = forward;
  }

  struct Action {
    std::string verb, object;
    int arg;
  };
  std::vector<Action> actions_;
  int phase_ = 0;
  long long phaseFrame_ = 0, lastShot_ = -100, endFrame_ = 0;
  float aimOffset_ = 0;
  bool finished_ = false;

  engine::World*& world_;
  Mode mode_;
  SceneObject* lastTarget_ = nullptr;
  int sinceNewTarget_ = 0;
  Vec3 lastPos_{0};
  int stuck_ = 0;
};

struct Round {
  double survived = 0;  // seconds of game time; the limit when the player lived through it
  bool died = false;
  int score = 0;
  std::vector<int> awakeAt;  // awake ads at each checkpoint
  std::vector<int> liveAt;   // copies in the container at each checkpoint
  std::vector<int> damageByMinute;  // health lost in each minute of the round
  std::string script;
};

const std::vector<int> kCheckpoints = {30, 60, 120, 180, 300};
std::string gAssets = ZARNIK_ASSETS_DIR;

Round Play(unsigned long long seed, BotInput::Mode mode, double minutes) {
  engine::World* current = nullptr;
  auto input = std::make_shared<BotInput>(current, mode);
  engine::WorldConfig cfg;
  cfg.assetsDir = gAssets;
  cfg.seed = seed;
  engine::Devices dev;
  dev.input = input;
  engine::World world(cfg, dev);
  current = &world;
  Round r;
  std::string error;
  if (!world.LoadScene("ScoreMode", &error)) {
    std::fprintf(stderr, "arena_round: %s\n", error.c_str());
    std::exit(2);
  }
  const long long frames = static_cast<long long>(minutes * 60 / kDt);
  std::size_t checkpoint = 0;
  int lastHP = 100;
  for (long long i = 0; i < frames && !input->Finished(); ++i) {
    world.Step(kDt);
    const double t = (i + 1) * kDt;
    if (checkpoint < kCheckpoints.size() && t >= kCheckpoints[checkpoint] - 1e-9) {
      int awake = 0, live = 0;
      for (SceneObject* o : world.Objects())
        if (auto* ad = o->GetComponent<AD>(); ad && !ad->Far && !o->IsDestroyed()) ++awake;
      if (SceneObject* ads = world.FindByName("ADS")) live = static_cast<int>(ads->ChildCount());
      r.awakeAt.push_back(awake);
      r.liveAt.push_back(live);
      ++checkpoint;
    }
    SceneObject* cam = world.FindWithTag("MainCamera");
    auto* me = cam ? cam->GetComponent<CameraAttack>() : nullptr;
    if (me) {
      const std::size_t minute = static_cast<std::size_t>(t / 60);
      if (r.damageByMinute.size() <= minute) r.damageByMinute.resize(minute + 1, 0);
      if (me->HP < lastHP) r.damageByMinute[minute] += lastHP - me->HP;
      lastHP = me->HP;
    }
    if (me && me->Dead && !r.died) {
      r.died = true;
      r.survived = t;
      if (mode != BotInput::Mode::Demo) break;
    }
    if (r.died) continue;
    r.survived = t;
  }
  if (SceneObject* m = world.FindWithTag("MANAGER")) r.score = m->GetComponent<ScoreMode>()->Score;
  r.script = input->Script();
  current = nullptr;
  return r;
}

std::string Row(const char* who, unsigned long long seed, const Round& r) {
  std::ostringstream out;
  char survived[32];
  std::snprintf(survived, sizeof survived, "%.1f s%s", r.survived, r.died ? "" : "+");
  out << "| " << who << " | " << seed << " | " << survived << " | " << r.score << " |";
  for (std::size_t i = 0; i < kCheckpoints.size(); ++i)
    out << " " << (i < r.awakeAt.size() ? std::to_string(r.awakeAt[i]) + "/" + std::to_string(r.liveAt[i]) : "—") << " |";
  return out.str();
}

}  // namespace
}  // namespace zk

int main(int argc, char** argv) {
  int seeds = 5;
  double minutes = 10;
  std::string writeBot, writeDemo;
  int botSeed = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seeds" && i + 1 < argc) seeds = std::atoi(argv[++i]);
    else if (a == "--minutes" && i + 1 < argc) minutes = std::atof(argv[++i]);
    else if (a == "--write-bot" && i + 1 < argc) writeBot = argv[++i];
    else if (a == "--write-demo" && i + 1 < argc) writeDemo = argv[++i];
    else if (a == "--assets" && i + 1 < argc) zk::gAssets = argv[++i];
    else if (a == "--bot-seed" && i + 1 < argc) botSeed = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: arena_round [--seeds N] [--minutes M] [--write-bot FILE] [--write-demo FILE] [--assets DIR] [--bot-seed N]\n");
      return 2;
    }
  }
  if (!writeDemo.empty()) {
    const zk::Round demo = zk::Play(1, zk::BotInput::Mode::Demo, 1);
    std::ofstream out(writeDemo);
    out << "# A short round in the score arena, played by the headless runner when there is no display\n"
           "# (scripts/play.sh). Default seed. Turns are mouse moves of 2 degrees per unit. Made by\n"
           "# bench/round/arena_round --write-demo, which plays it with an eye on the scene.\n"
        << demo.script;
    std::printf("demo: %.1f s, score %d\n", demo.survived, demo.score);
    return 0;
  }
  std::printf("| player | seed | survived | score | awake/live at 30 s | 60 s | 120 s | 180 s | 300 s |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  double passiveSum = 0, botSum = 0;
  std::string damageLines;
  for (int s = 1; s <= seeds; ++s) {
    const zk::Round passive = zk::Play(static_cast<unsigned long long>(s), zk::BotInput::Mode::Passive, minutes);
    std::printf("%s\n", zk::Row("standing still", static_cast<unsigned long long>(s), passive).c_str());
    passiveSum += passive.survived;
  }
  for (int s = 1; s <= seeds; ++s) {
    const zk::Round bot = zk::Play(static_cast<unsigned long long>(s), zk::BotInput::Mode::Bot, minutes);
    std::printf("%s\n", zk::Row("bot", static_cast<unsigned long long>(s), bot).c_str());
    botSum += bot.survived;
    std::string damage;
    for (int d : bot.damageByMinute) damage += " " + std::to_string(d);
    damageLines += "| " + std::to_string(s) + " |" + damage + " |\n";
    if (s == botSeed && !writeBot.empty()) {
      std::ofstream out(writeBot);
      out << "# The arena bot's round (seed " << botSeed << "), written by bench/round/arena_round: it turns to the\n"
             "# nearest awake ad, shoots when its line is clear, punches once the gun is dry, backs\n"
             "# off from ads that come close and walks to a health or ammunition kit when it needs one.\n"
          << bot.script;
    }
  }
  std::printf("\nmean survival: standing still %.1f s, bot %.1f s\n", passiveSum / seeds, botSum / seeds);
  std::printf("\nhealth the bot lost, minute by minute:\n\n| seed | minutes 1, 2, 3, ... |\n|---|---|\n%s", damageLines.c_str());
  return 0;
}
