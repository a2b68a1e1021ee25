// The frame's semantics that Scripts rely on: routines, time scale, destruction, activity.
#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace zk {
namespace {

// Records the order of its hooks and runs the Routines a test asks for.
class Probe : public Script {
  ZK_SCRIPT(Probe)
 public:
  // Null by default, so Log writes nothing unless a test sets it. The vector belongs to the test
  // and must outlive the frames it steps.
  std::vector<std::string>* trace = nullptr;
  // Shared by SetClearAfterGameSeconds and ClearAtEndOfFrame, so on one Probe only one of them may
  // be pending at a time.
  bool flag = false;
  int resumed = 0;
  void Start() override { Log("start"); }
  void Update() override { Log("update"); }
  void LateUpdate() override { Log("late"); }

  Routine SetClearAfterGameSeconds(double s) {
    // Raised before the first co_await, so a true flag shows that the body has run as far as its
    // wait, and a false one afterwards that the wait has ended.
    flag = true;
    co_await WaitSeconds(s);
    flag = false;
  }
  Routine ResumeAfterRealSeconds(double s) {
    co_await WaitRealSeconds(s);
    ++resumed;
  }
  // Has no end of its own: it adds one for each frame it is resumed, until the object's
  // deactivation or destruction ends it.
  Routine CountEveryFrame() {
    for (;;) {
      co_await NextFrame();
      ++resumed;
    }
  }
  Routine ClearAtEndOfFrame() {
    flag = true;
    co_await EndOfFrame();
    flag = false;
  }

 private:
  void Log(const char* what) {
    // Puts the object's name first, as in "a:start", so that two Probes writing into one trace can
    // be told apart.
    if (trace) trace->push_back(Object().Name() + ":" + what);
  }
};

TEST(Routine, RunsToItsFirstWaitInsideTheStartCall) {
  test::Fixture fx;
  auto* p = fx.Add<Probe>(fx.Object("probe"));
  p->StartRoutine(p->SetClearAfterGameSeconds(1));
  EXPECT_TRUE(p->flag);  // set before StartRoutine returned
  fx.StepSeconds(0.5);
  EXPECT_TRUE(p->flag);
  // 0.5 s and 0.6 s make 1.1 s, past the wait of 1 s.
  fx.StepSeconds(0.6);
  EXPECT_FALSE(p->flag);
}

TEST(Routine, GameTimeStandsStillAtTimeScaleZeroWhileRealTimeGoesOn) {
  test::Fixture fx;
  auto* p = fx.Add<Probe>(fx.Object("probe"));
  p->StartRoutine(p->SetClearAfterGameSeconds(1));
  // Both Routines run on one Probe without disturbing each other, since one touches only the flag
  // and the other only the counter.
  p->StartRoutine(p->ResumeAfterRealSeconds(1));
  // Set after both Routines have started, so both waits are already pending when game time stops.
  fx.World().SetTimeScale(0);
  fx.StepSeconds(3);
  EXPECT_TRUE(p->flag) << "a game-time wait must not advance while paused";
  EXPECT_EQ(p->resumed, 1) << "a real-time wait runs on while paused";
  fx.World().SetTimeScale(1);
  // None of the game-time wait passed during the pause, so its whole second is still to run; the
  // extra 0.05 s leaves room for rounding.
  fx.StepSeconds(1.05);
  EXPECT_FALSE(p->flag);
}

TEST(Routine, TimedWaitsResumeOnTheFrameTheirTimeIsReachedAndNeverTheSameFrame) {
  test::Fixture fx;
  auto* p = fx.Add<Probe>(fx.Object("probe"));
  p->StartRoutine(p->SetClearAfterGameSeconds(2));
  // 119 frames of 1/60 s come to about 1.983 s, just short of the 2 s asked for.
  fx.Step(119);
  EXPECT_TRUE(p->flag);
  fx.Step(1);  // 120 frames of 1/60 s make 2 s, despite rounding in the sum
  EXPECT_FALSE(p->flag);

  p->StartRoutine(p->SetClearAfterGameSeconds(0));
  // The flag was down before this second start, so finding it up proves that a wait of zero
  // suspends instead of running straight through.
  EXPECT_TRUE(p->flag);
  fx.Step(1);
  EXPECT_FALSE(p->flag) << "a zero wait still ends on the next frame";
}

TEST(Routine, EndOfFrameWaitClearsAFlagAtTheEndOfTheSameFrame) {
  test::Fixture fx;
  auto* p = fx.Add<Probe>(fx.Object("probe"));
  p->StartRoutine(p->ClearAtEndOfFrame());
  EXPECT_TRUE(p->flag);
  fx.Step(1);
  EXPECT_FALSE(p->flag);
}

TEST(Routine, DeactivatingTheObjectEndsItsRoutinesDisablingTheScriptDoesNot) {
  test::Fixture fx;
  SceneObject* parent = fx.Object("parent");
  auto* a = fx.Add<Probe>(fx.Object("a", parent));
  auto* b = fx.Add<Probe>(fx.Object("b"));
  a->StartRoutine(a->CountEveryFrame());
  b->StartRoutine(b->CountEveryFrame());
  fx.Step(3);
  EXPECT_EQ(a->resumed, 3);
  // Only the Script is switched off here; its object stays active, so the Routine goes on counting
  // from 3 to 6.
  b->SetEnabled(false);
  parent->SetActive(false);  // deactivates a through its parent
  fx.Step(3);
  EXPECT_EQ(a->resumed, 3);
  EXPECT_EQ(b->resumed, 6);
  parent->SetActive(true);
  fx.Step(2);
  EXPECT_EQ(a->resumed, 3) << "reactivating does not bring an ended Routine back";
}

TEST(Routine, DestroyingTheObjectEndsItsRoutinesAtTheEndOfTheFrame) {
  test::Fixture fx;
  SceneObject* o = fx.Object("o");
  auto* p = fx.Add<Probe>(o);
  p->StartRoutine(p->CountEveryFrame());
  fx.Step(2);
  Destroy(o);
  fx.Step(1);
  // CountEveryFrame never returns, so a count of zero can only come from the object's destruction.
  EXPECT_EQ(fx.World().Routines().Count(), 0u);
}

TEST(Frame, HooksRunInOrderStartBeforeFirstUpdate) {
  test::Fixture fx;
  std::vector<std::string> trace;
  auto* a = fx.Add<Probe>(fx.Object("a"));
  auto* b = fx.Add<Probe>(fx.Object("b"));
  // One vector for both Probes, so the trace shows the order across objects as well as within one.
  a->trace = b->trace = &trace;
  fx.Step(1);
  // The hooks go phase by phase, not object by object: both starts, then both updates, then both
  // late updates, with a ahead of b in each.
  EXPECT_EQ(trace, (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update", "a:late", "b:late"}));
  // Emptied so that the next frame's entries stand alone; they also show that start is not called
  // a second time.
  trace.clear();
  b->SetEnabled(false);
  fx.Step(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"a:update", "a:late"}));
}

// Counts the per-frame hooks it is given; what each type below overrides is all that differs.
struct HookCalls {
  int updates = 0;
  int lates = 0;
};
// Overrides no hook itself, so whatever FrameHooks reports comes from the types below. It also
// gives the table one pointer type through which to read their counts.
class CountedHooks : public Script {
 public:
  HookCalls calls;
};
class StartOnly : public CountedHooks {
  ZK_SCRIPT(StartOnly)
 public:
  // An override, but not of a per-frame hook, so FrameHooks must still be 0.
  void Start() override {}
};
class UpdateOnly : public CountedHooks {
  ZK_SCRIPT(UpdateOnly)
 public:
  void Update() override { ++calls.updates; }
};
class LateUpdateOnly : public CountedHooks {
  ZK_SCRIPT(LateUpdateOnly)
 public:
  void LateUpdate() override { ++calls.lates; }
};
// Its per-frame hook is its base's.
class InheritsUpdate : public UpdateOnly {
  ZK_SCRIPT(InheritsUpdate)
};
// Calls the engine's default hook from its own: still a Script with a per-frame hook.
class CallsBaseHooks : public CountedHooks {
  ZK_SCRIPT(CallsBaseHooks)
 public:
  void Update() override {
    // Running the default hook must not take the Script off the per-frame calls: the test expects
    // 3 updates after 3 frames, not 1.
    Script::Update();
    ++calls.updates;
  }
  void LateUpdate() override {
    Script::LateUpdate();
    ++calls.lates;
  }
};

TEST(Frame, PerFrameHooksAreCalledForWhatTheTypeOverrides) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer; each adds one type and
    // returns it as its common base.
    CountedHooks* (*add)(test::Fixture&, SceneObject*);
    unsigned hooks;
    int updates, lates;  // after three frames
  };
  const Case cases[] = {
      {"start only", [](test::Fixture& fx, SceneObject* o) -> CountedHooks* { return fx.Add<StartOnly>(o); }, 0u, 0, 0},
      {"update only", [](test::Fixture& fx, SceneObject* o) -> CountedHooks* { return fx.Add<UpdateOnly>(o); },
       kUpdateHook, 3, 0},
      {"late update only",
       [](test::Fixture& fx, SceneObject* o) -> CountedHooks* { return fx.Add<LateUpdateOnly>(o); }, kLateUpdateHook, 0,
       3},
      {"inherited update",
       [](test::Fixture& fx, SceneObject* o) -> CountedHooks* { return fx.Add<InheritsUpdate>(o); }, kUpdateHook, 3, 0},
      {"calls the base hooks",
       [](test::Fixture& fx, SceneObject* o) -> CountedHooks* { return fx.Add<CallsBaseHooks>(o); },
       kUpdateHook | kLateUpdateHook, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Fixture fx;
    CountedHooks* s = c.add(fx, fx.Object("o"));
    // Checked before any step: the hooks are known once the component has been added, without a
    // first call to find them out.
    EXPECT_EQ(s->FrameHooks(), c.hooks);
    fx.Step(3);
    EXPECT_EQ(s->calls.updates, c.updates);
    EXPECT_EQ(s->calls.lates, c.lates);
  }
}

TEST(Frame, HooksStopWhileTheScriptOrAnyObjectAboveItIsSwitchedOffAndResumeAfter) {
  struct Case {
    const char* name;
    // One signature serves all cases; each uses the argument it switches and ignores the others.
    void (*set)(SceneObject& parent, SceneObject& self, CountedHooks& script, bool on);
  };
  const Case cases[] = {
      {"script disabled", [](SceneObject&, SceneObject&, CountedHooks& s, bool on) { s.SetEnabled(on); }},
      {"object inactive", [](SceneObject&, SceneObject& o, CountedHooks&, bool on) { o.SetActive(on); }},
      {"parent inactive", [](SceneObject& p, SceneObject&, CountedHooks&, bool on) { p.SetActive(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Fixture fx;
    SceneObject* parent = fx.Object("parent");
    SceneObject* self = fx.Object("self", parent);
    auto* s = fx.Add<CallsBaseHooks>(self);
    // Two frames with everything on set the starting count of 2 for both hooks.
    fx.Step(2);
    c.set(*parent, *self, *s, false);
    fx.Step(3);
    EXPECT_EQ(s->calls.updates, 2);
    EXPECT_EQ(s->calls.lates, 2);
    c.set(*parent, *self, *s, true);
    fx.Step(1);
    // 2 before the pause and 1 after it: the three frames missed are not made up for.
    EXPECT_EQ(s->calls.updates, 3);
    EXPECT_EQ(s->calls.lates, 3);
  }
  // Moved under an inactive object, a Script is off until that object is active again.
  test::Fixture fx;
  SceneObject* off = fx.Object("off");
  off->SetActive(false);
  auto* s = fx.Add<CallsBaseHooks>(fx.Object("moved"));
  fx.Step(1);
  // The move alone switches the Script off; neither it nor its own object is disabled.
  s->Object().SetParent(off);
  fx.Step(2);
  EXPECT_EQ(s->calls.updates, 1);
  off->SetActive(true);
  fx.Step(1);
  EXPECT_EQ(s->calls.updates, 2);
}

TEST(Frame, DestroyedChildCountsUntilTheEndOfItsFrame) {
  test::Fixture fx;
  SceneObject* box = fx.Object("box");
  SceneObject* child = fx.Object("child", box);
  // A sibling that stays, so the count goes from 2 to 1 and shows that only the destroyed child
  // left.
  fx.Object("other", box);
  Destroy(child);
  EXPECT_EQ(box->ChildCount(), 2);
  EXPECT_TRUE(child->IsDestroyed());
  fx.Step(1);
  EXPECT_EQ(box->ChildCount(), 1);
  EXPECT_EQ(FindByName("child"), nullptr);
}

TEST(Frame, DelayedDestroyCountsGameTime) {
  test::Fixture fx;
  SceneObject* o = fx.Object("o");
  // The raw pointer dangles once the object is freed, so the test asks the Ref instead.
  Ref<SceneObject> ref(o);
  Destroy(o, 1.0);
  fx.World().SetTimeScale(0);
  // Two real seconds, but no game time, so the delay of 1 s has not begun to run down.
  fx.StepSeconds(2);
  EXPECT_TRUE(ref);
  fx.World().SetTimeScale(1);
  fx.StepSeconds(1.02);
  EXPECT_FALSE(ref);
}

TEST(Frame, ReferencesToAFreedObjectReadEmpty) {
  test::Fixture fx;
  SceneObject* o = fx.Object("o");
  auto* p = fx.Add<Probe>(o);
  Ref<SceneObject> ro(o);
  // The component is freed along with its object, so this reference must read empty too, though
  // only the object is destroyed by name.
  Ref<Probe> rp(p);
  DestroyImmediate(o);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rp);
  fx.Step(1);  // nothing of it is called any more
}

TEST(Transform, ChildFollowsParentAndKeepsWorldPlacementWhenReparented) {
  test::Fixture fx;
  SceneObject* parent = fx.Object("parent", nullptr, {10, 0, 0});
  parent->SetLocalEulerAngles({0, 90, 0});
  SceneObject* child = fx.Object("child", parent, {0, 0, 1});
  const Vec3 w = child->Position();
  // The local (0, 0, 1) turns into (1, 0, 0), and the parent's (10, 0, 0) is added to it.
  EXPECT_NEAR(w.x, 11, 1e-4);  // +90 degrees of yaw turns forward to +x
  EXPECT_NEAR(w.z, 0, 1e-4);
  SceneObject* other = fx.Object("other", nullptr, {-5, 2, 0});
  // With true, the world place stays and the local one is worked out anew: 11 - (-5) = 16 in x.
  child->SetParent(other, true);
  EXPECT_NEAR(glm::length(child->Position() - w), 0, 1e-4);
  child->SetParent(parent, false);  // keeps local values
  EXPECT_NEAR(child->LocalPosition().x, 11 + 5, 1e-4);
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
  test::Fixture fx;
  SceneObject* o = fx.Object("o", nullptr, {1, 1, 1});
  // The target lies at the same height, 10 units toward -z, so forward becomes (0, 0, -1) and up
  // stays upright.
  o->LookAt({1, 1, -9});
  EXPECT_NEAR(glm::length(o->Forward() - Vec3(0, 0, -1)), 0, 1e-4);
  EXPECT_NEAR(glm::length(o->Up() - Vec3(0, 1, 0)), 0, 1e-4);
}

}  // namespace
}  // namespace zk
