// Animator state machines: triggers and booleans move between states; states may call an
// operation of their object when entered.
#include "engine/core/animator_system.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/scene_loader.h"
#include "engine/core/world.h"
#include "platform/scene.h"

namespace zk::engine {

// Returns a pointer into the states vector, so it stays good only while that vector does not grow.
// A name with no match gives null, which Enter, Update and StateLength all test for.
const AnimatorState* AnimatorController::Find(const std::string& state) const {
  for (const AnimatorState& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

AnimatorSystem::AnimatorSystem(World& world) : world_(world) {}

// The index stored here lets Remove go straight to the animator's entry without searching the
// list.
void AnimatorSystem::Add(Animator* a) {
  slots_[a] = animators_.size();
  animators_.push_back(a);
}
// Leaves a null in the list instead of erasing, because Update may be walking it by index and the
// other stored slots must stay correct. An animator that was not added is ignored.
void AnimatorSystem::Remove(Animator* a) {
  auto it = slots_.find(a);
  if (it == slots_.end()) return;
  animators_[it->second] = nullptr;
  slots_.erase(it);
  ++holes_;
}

const AnimatorController* AnimatorSystem::Controller(const std::string& name) {
  // A failed name is remembered, since Update asks again every frame for an animator without a
  // controller and would otherwise reread the file and log each time.
  if (name.empty() || failed_.count(name)) return nullptr;
  auto it = controllers_.find(name);
  if (it != controllers_.end()) return it->second.get();
  auto fail = [&](const std::string& why) -> const AnimatorController* {
    failed_[name] = true;
    world_.Log("Animator controller " + name + ": " + why);
    return nullptr;
  };
  if (!IsPlainAssetName(name)) return fail("not a plain file name");
  const std::string path = world_.Config().assetsDir + "/animators/" + name + ".json";
  std::ifstream in(path);
  if (!in) return fail(path + " not found");
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions off, bad syntax yields a discarded value, tested next. Wrongly typed fields
  // further down still throw and are caught at the end.
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("states") || !j["states"].is_object())
    return fail(path + " is not a controller (needs a \"states\" object)");
  auto c = std::make_unique<AnimatorController>();
  c->name = name;
  try {
    // The library keeps object keys sorted, so without a "default" the first state is the
    // alphabetically first one: of "idle" and "attack", "attack".
    for (auto s = j["states"].begin(); s != j["states"].end(); ++s) {
      AnimatorState st;
      st.name = s.key();
      st.length = s->value("length", 1.0);
      st.loop = s->value("loop", true);
      st.onEnter = s->value("onEnter", std::string());
      c->states.push_back(st);
    }
    c->defaultState = j.value("default", c->states.empty() ? std::string() : c->states.front().name);
    // Transitions keep their file order, which is their priority in Update.
    for (const auto& t : j.value("transitions", nlohmann::json::array())) {
      AnimatorTransition tr;
      tr.from = t.value("from", std::string("any"));
      tr.fromAny = tr.from == "any";
      tr.to = t.at("to").get<std::string>();
      tr.trigger = t.value("trigger", std::string());
      tr.boolName = t.value("bool", std::string());
      tr.boolValue = t.value("value", true);
      tr.atExit = t.value("exit", false);
      if (!c->Find(tr.to)) return fail(path + ": transition to unknown state " + tr.to);
      c->transitions.push_back(tr);
    }
  } catch (const nlohmann::json::exception& e) {
    return fail(path + ": " + e.what());
  }
  return controllers_.emplace(name, std::move(c)).first->second.get();
}

// State and time are set before the message goes out, so the called operation already finds the
// new state.
void AnimatorSystem::Enter(Animator& a, const std::string& state) {
  a.state_ = state;
  a.stateTime_ = 0;
  if (const AnimatorState* s = a.controller_->Find(state); s && !s->onEnter.empty())
    SendNamedMessage(&a.Object(), s->onEnter);
}

void AnimatorSystem::Update(double dt) {
  // By index over the animators present when the update began: an entered state may spawn
  // (appended, first updated next frame) or destroy (the slot empties) objects.
  ++updating_;
  const std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (!a || !a->Enabled() || !a->Object().ActiveInHierarchy()) continue;
    if (!a->controller_) {
      a->controller_ = Controller(a->controllerName_);
      if (!a->controller_) continue;
      // The default state is entered through Enter as well, so its onEnter operation runs on the
      // animator's first update.
      Enter(*a, a->controller_->defaultState);
    }
    a->stateTime_ += dt;
    for (const AnimatorTransition& t : a->controller_->transitions) {
      if (!t.fromAny && t.from != a->state_) continue;
      // Without this, an "any" transition on a boolean would re-enter its own state each frame
      // while the boolean holds. One with a trigger may restart the state, as the trigger is used
      // up.
      if (t.fromAny && t.trigger.empty() && t.to == a->state_) continue;
      bool go = false;
      if (!t.trigger.empty()) {
        auto it = a->triggers_.find(t.trigger);
        if (it != a->triggers_.end() && it->second) {
          it->second = false;  // a trigger is used up by the transition it fires
          go = true;
        }
      } else if (!t.boolName.empty()) {
        go = a->GetBool(t.boolName) == t.boolValue;
      } else if (t.atExit) {
        const AnimatorState* cur = a->controller_->Find(a->state_);
        // With length 1.0 and dt 0.4 the time reads 0.4, 0.8, 1.2, so this fires on the third
        // update and the extra 0.2 is dropped.
        go = cur && a->stateTime_ >= cur->length;
      }
      if (go) {
        Enter(*a, t.to);
        // At most one transition fires per update. Leaving at once also matters because the
        // entered state's operation may have destroyed this animator.
        break;
      }
    }
  }
  --updating_;
  // Only the outermost update compacts, since moving entries would upset an enclosing loop. A,
  // null, C becomes A, C, and C's slot changes from 2 to 1.
  if (holes_ > 0 && updating_ == 0) {
    std::size_t w = 0;
    for (Animator* a : animators_)
      if (a) {
        slots_[a] = w;
        animators_[w++] = a;
      }
    animators_.resize(w);
    holes_ = 0;
  }
}

}  // namespace zk::engine
