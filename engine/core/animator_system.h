// Animation controllers from data (assets/animators/<name>.json) and their per-frame update.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/animator.h"

namespace zk::engine {

class World;

struct AnimatorState {
  std::string name;
  double length = 1;       // seconds of game time
  bool loop = true;
  std::string onEnter;     // operation called on the animator's object when the state begins
};

struct AnimatorTransition {
  std::string from;        // a state name, or "any"
  bool fromAny = false;    // from == "any"
  std::string to;
  std::string trigger;     // fires when this trigger is set (consumed)
  std::string boolName;    // or when this boolean has `boolValue`
  bool boolValue = true;
  bool atExit = false;     // or when `from` has played to its end
};

struct AnimatorController {
  std::string name;
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  const AnimatorState* Find(const std::string& state) const;
};

class AnimatorSystem {
 public:
  explicit AnimatorSystem(World& world);
  void Add(Animator* a);
  // O(1): the slot is emptied, the list compacted after the next update.
  void Remove(Animator* a);
  void Clear() {
    animators_.clear();
    slots_.clear();
    holes_ = 0;
  }
  // Advances every enabled, active animator by `dt` seconds of game time.
  void Update(double dt);
  // Loads (once) a controller by name; none and one log line when missing or malformed.
  const AnimatorController* Controller(const std::string& name);

 private:
  void Enter(Animator& a, const std::string& state);
  World& world_;
  std::vector<Animator*> animators_;               // creation order; empty slots while holes_ > 0
  std::unordered_map<const Animator*, std::size_t> slots_;
  std::size_t holes_ = 0;
  int updating_ = 0;
  std::map<std::string, std::unique_ptr<AnimatorController>> controllers_;
  std::map<std::string, bool> failed_;
};

}  // namespace zk::engine
