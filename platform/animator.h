// Animation controllers: state machines described in data, driven by named triggers and booleans.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/object.h"

namespace zk {

namespace engine {
class AnimatorSystem;
struct AnimatorController;
}

// Plays the states of its controller (assets/animators/<name>.json). Entering a state whose
// data names an operation calls that operation on this object (as a NamedMessage).
class Animator : public Behaviour {
  ZK_COMPONENT(Animator)
 public:
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // The state now playing and how far into it (seconds of game time).
  const std::string& CurrentState() const { return state_; }
  double StateTime() const { return stateTime_; }
  // The length of the state now playing (seconds of game time); 0 before the first state.
  double StateLength() const;
  // Triggers fired since the object was created, by name (for tests and the view model).
  int TriggerCount(std::string_view name) const;
  // Every boolean set so far, every trigger (true while pending), every trigger's count.
  const std::map<std::string, bool, std::less<>>& Bools() const { return bools_; }
  const std::map<std::string, bool, std::less<>>& Triggers() const { return triggers_; }
  const std::map<std::string, int, std::less<>>& TriggerCounts() const { return triggerCounts_; }
  const std::string& ControllerName() const { return controllerName_; }
  void Describe(Describer& d) override;

 private:
  friend class engine::AnimatorSystem;
  std::string controllerName_;
  const engine::AnimatorController* controller_ = nullptr;
  std::string state_;
  double stateTime_ = 0;
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, bool, std::less<>> triggers_;
  std::map<std::string, int, std::less<>> triggerCounts_;
};

}  // namespace zk
