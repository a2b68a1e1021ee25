// Routines of many Scripts: they resume in the order they were started, whichever places in the
// scheduler they take, and stopping one Script's Routines ends exactly those.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture.h"

namespace zk {
namespace {

// Writes its name into the log when the Routine's frame goes (ended or stopped).
struct Farewell {
  std::vector<std::string>* log;
  std::string name;
  ~Farewell() { log->push_back("end " + name); }
};

class Chatter : public Script {
  ZK_SCRIPT(Chatter)
 public:
  std::vector<std::string>* log = nullptr;
  int resumed = 0;

  Routine EveryFrame(std::string name) {
    const Farewell bye{log, name};
    for (;;) {
      co_await NextFrame();
      log->push_back(name);
    }
  }
  Routine After(double seconds, std::string name) {
    const Farewell bye{log, name};
    co_await WaitSeconds(seconds);
    log->push_back(name);
  }
  // Stops every Routine of its Script, itself included, and waits again.
  Routine StopsItsOwn() {
    ++resumed;
    co_await NextFrame();
    ++resumed;
    StopAllRoutines();
    co_await NextFrame();
    ++resumed;
  }
};

TEST(RoutineOrder, ANewRoutineInAStoppedOnesPlaceStillResumesAfterTheOlderOnes) {
  std::vector<std::string> log;  // outlives the world, whose end stops what still waits
  test::Fixture fx;
  auto* a = fx.Add<Chatter>(fx.Object("a"));
  auto* b = fx.Add<Chatter>(fx.Object("b"));
  auto* c = fx.Add<Chatter>(fx.Object("c"));
  for (Chatter* s : {a, b, c}) s->log = &log;
  a->StartRoutine(a->EveryFrame("a"));
  b->StartRoutine(b->EveryFrame("b"));
  fx.Step(1);
  a->StopAllRoutines();
  c->StartRoutine(c->EveryFrame("c"));  // takes the place a's Routine left
  log.clear();
  fx.Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "b", "c"}));
}

TEST(RoutineOrder, AStoppedRoutinesTimerDoesNotWakeTheRoutineThatTookItsPlace) {
  std::vector<std::string> log;  // outlives the world, whose end stops what still waits
  test::Fixture fx;
  auto* a = fx.Add<Chatter>(fx.Object("a"));
  auto* b = fx.Add<Chatter>(fx.Object("b"));
  a->log = b->log = &log;
  a->StartRoutine(a->After(1, "a"));
  a->StopAllRoutines();
  b->StartRoutine(b->After(3, "b"));
  fx.StepSeconds(1.5);
  EXPECT_EQ(log, (std::vector<std::string>{"end a"}));
  fx.StepSeconds(2);
  EXPECT_EQ(log, (std::vector<std::string>{"end a", "b", "end b"}));
}

TEST(RoutineOrder, StoppingAScriptEndsItsRoutinesOldestFirstAndLeavesTheOthers) {
  struct Case {
    const char* name;
    bool middleEndsFirst;  // the second Routine has ended on its own before the stop
    std::vector<std::string> ended;
  };
  const Case cases[] = {
      {"all three waiting", false, {"end 1", "end 2", "end 3"}},
      {"the middle one gone before", true, {"end 1", "end 3"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> log;  // outlives the world, whose end stops what still waits
    test::Fixture fx;
    auto* s = fx.Add<Chatter>(fx.Object("s"));
    auto* other = fx.Add<Chatter>(fx.Object("other"));
    s->log = other->log = &log;
    s->StartRoutine(s->After(100, "1"));
    s->StartRoutine(s->After(k.middleEndsFirst ? 0.5 : 100, "2"));
    s->StartRoutine(s->After(100, "3"));
    other->StartRoutine(other->EveryFrame("other"));
    fx.StepSeconds(1);
    log.clear();
    s->StopAllRoutines();
    EXPECT_EQ(log, k.ended);
    log.clear();
    fx.Step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"other"}));
    EXPECT_EQ(fx.World().Routines().Count(), 1u);
  }
}

TEST(RoutineOrder, ARoutineThatStopsItsOwnScriptGoesNoFurtherAndItsObjectCanGo) {
  std::vector<std::string> log;  // outlives the world, whose end stops what still waits
  test::Fixture fx;
  SceneObject* o = fx.Object("o");
  auto* s = fx.Add<Chatter>(o);
  s->log = &log;
  s->StartRoutine(s->EveryFrame("sibling"));  // resumes first, once
  s->StartRoutine(s->StopsItsOwn());
  fx.Step(3);
  EXPECT_EQ(s->resumed, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"sibling", "end sibling"}));
  EXPECT_EQ(fx.World().Routines().Count(), 0u);
  Destroy(o);
  fx.Step(2);
  EXPECT_EQ(fx.World().Routines().Count(), 0u);
}

}  // namespace
}  // namespace zk
