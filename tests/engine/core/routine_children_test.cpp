// Routines awaiting Routines, and the set-wait-clear flag: what timed behaviour is built from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace zk {
namespace {

// Writes what its Routines do, with the frame each step ran in.
class Nest : public Script {
  ZK_SCRIPT(Nest)
 public:
  std::vector<std::string> steps;
  bool flag = false;

  // The wait is the only thing between the two notes, so the distance between their frame numbers
  // is the length of the wait.
  Routine Child(double seconds) {
    Note("child begins");
    co_await WaitSeconds(seconds);
    Note("child ends");
  }
  Routine Grandparent() {
    Note("outer begins");
    co_await Parent();
    Note("outer ends");
  }
  // The NextFrame wait separates two kinds of going on. "parent goes on" shares the frame in which
  // the child ended, while "parent ends" falls one frame later, which the first test sees as @59
  // and @60.
  Routine Parent() {
    Note("parent begins");
    co_await Child(1);
    Note("parent goes on");
    co_await NextFrame();
    Note("parent ends");
  }
  // The co_return is what makes this body a coroutine. Without it the function would have no
  // Routine to return, although it never waits for anything.
  Routine AtOnce() {
    Note("at once");
    co_return;
  }
  Routine AwaitsAtOnce() {
    co_await AtOnce();
    Note("after at once");
  }

 private:
  void Note(const std::string& what) {
    steps.push_back(what + " @" + std::to_string(engine::World::Current()->FrameCount()));
  }
};

TEST(RoutineChildren, AnAwaitedRoutineHandsOnToItsAwaiterInTheFrameItEnds) {
  test::Fixture fx;
  auto* n = fx.Add<Nest>(fx.Object("nest"));
  n->StartRoutine(n->Grandparent());
  EXPECT_EQ(n->steps, (std::vector<std::string>{"outer begins @0", "parent begins @0", "child begins @0"}))
      << "each runs to the first wait inside the start call";
  fx.Step(60);  // 1 s of 1/60 s frames: the child's wait ends in the 60th, frame 59 counted from 0
  // The NextFrame wait ends in frame 60, and the outer Routine finishes in that same frame. Frame
  // 61 must add nothing.
  fx.Step(2);
  EXPECT_EQ(n->steps, (std::vector<std::string>{"outer begins @0", "parent begins @0", "child begins @0",
                                                "child ends @59", "parent goes on @59", "parent ends @60",
                                                "outer ends @60"}));
}

TEST(RoutineChildren, ARoutineThatEndsAtOnceLetsItsAwaiterGoOnAtOnce) {
  test::Fixture fx;
  auto* n = fx.Add<Nest>(fx.Object("nest"));
  n->StartRoutine(n->AwaitsAtOnce());
  // No Step comes before this check, so both notes have to be written inside StartRoutine.
  EXPECT_EQ(n->steps, (std::vector<std::string>{"at once @0", "after at once @0"}));
}

TEST(RoutineChildren, StoppingTheOwnerEndsTheAwaiterAndWhatItAwaits) {
  test::Fixture fx;
  SceneObject* o = fx.Object("nest");
  auto* n = fx.Add<Nest>(o);
  n->StartRoutine(n->Grandparent());
  // Ten frames are well short of the child's 60, so the log holds just the three "begins" notes
  // when the object is switched off.
  fx.Step(10);
  o->SetActive(false);
  fx.Step(1);
  o->SetActive(true);
  // Two seconds are twice what the child's wait needed. A Routine that had merely been paused by
  // SetActive(false) would finish here and lengthen the log.
  fx.Step(120);
  EXPECT_EQ(n->steps.size(), 3u) << "nothing of the three ran again";
}

TEST(RoutineChildren, HoldFlagSetsAtOnceAndClearsWhenItsWaitIsOver) {
  const struct {
    const char* name;
    bool realTime;
    double timeScale;
    bool heldAfterTwoSeconds;
  } cases[] = {
      {"game time, running", false, 1, false},
      {"game time, paused", false, 0, true},
      {"real time, paused", true, 0, false},
  };
  for (const auto& c : cases) {
    test::Fixture fx;
    auto* n = fx.Add<Nest>(fx.Object("nest"));
    fx.World().SetTimeScale(c.timeScale);
    // The 1.5 s wait ends between the two checks, at 1 s and 2 s. With a time scale of 0 game time
    // stands still, so WaitSeconds never ends and the flag stays set, while WaitRealSeconds runs
    // out as usual.
    n->StartRoutine(HoldFlag(n->flag, c.realTime ? WaitRealSeconds(1.5) : WaitSeconds(1.5)));
    EXPECT_TRUE(n->flag) << c.name;
    fx.StepSeconds(1);
    EXPECT_TRUE(n->flag) << c.name << ": before its time";
    fx.StepSeconds(1);
    EXPECT_EQ(n->flag, c.heldAfterTwoSeconds) << c.name;
  }
}

}  // namespace
}  // namespace zk
