// NamedMessage delivery: every Script of the target, in attachment order, argument rules.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace zk {
namespace {

// Shared by all receivers here and outlives each test, so a test that compares it clears it first.
std::vector<std::string> gCalls;

class TakesInt : public Script {
  ZK_SCRIPT(TakesInt)
 public:
  void Describe(Describer& d) override { d.Op("Hit", &TakesInt::Hit); }
  void Hit(int n) { gCalls.push_back("int " + std::to_string(n)); }
};
class TakesNothing : public Script {
  ZK_SCRIPT(TakesNothing)
 public:
  void Describe(Describer& d) override { d.Op("Hit", &TakesNothing::Hit); }
  void Hit() { gCalls.push_back("none"); }
};
// Logs before it passes the doubled number on, so the order in gCalls shows whether the inner
// message was delivered within the outer one.
class Chains : public Script {
  ZK_SCRIPT(Chains)
 public:
  Ref<SceneObject> next;
  void Describe(Describer& d) override { d.Op("Hit", &Chains::Hit); }
  void Hit(float v) {
    gCalls.push_back("relay " + std::to_string(static_cast<int>(v)));
    SendNamedMessage(next.Get(), "Hit", static_cast<double>(v * 2));
  }
};
class TakesReal : public Script {
  ZK_SCRIPT(TakesReal)
 public:
  void Describe(Describer& d) override { d.Op("Hit", &TakesReal::Hit); }
  void Hit(float v) { gCalls.push_back("real " + std::to_string(static_cast<double>(v))); }
};
// Describes no operation, so it never counts as a receiver.
class Deaf : public Script {
  ZK_SCRIPT(Deaf)
};

TEST(NamedMessage, ReachesEveryScriptInAttachmentOrderAndDropsTheArgumentWhereNoneIsTaken) {
  test::Fixture fx;
  gCalls.clear();
  SceneObject* o = fx.Object("target");
  fx.Add<TakesInt>(o);
  fx.Add<Deaf>(o);
  fx.Add<TakesNothing>(o);
  fx.Add<TakesInt>(o);
  // Deaf sits between the receivers and does not stop delivery. One answering Script is enough to
  // avoid the error line.
  SendNamedMessage(o, "Hit", 10);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"int 10", "none", "int 10"}));
  EXPECT_FALSE(fx.Logged("no receiver"));
}

TEST(NamedMessage, IsSynchronousAndAFloatReachesIntReceiversAsTheSameWholeNumber) {
  test::Fixture fx;
  gCalls.clear();
  SceneObject* relay = fx.Object("relay");
  SceneObject* end = fx.Object("end");
  fx.Add<Chains>(relay)->next = end;
  fx.Add<TakesInt>(end);
  SendNamedMessage(relay, "Hit", 10.0);
  // No frame is stepped: both entries are there when the outer send returns. 10 is doubled as a
  // float to 20 and arrives as the int 20.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"relay 10", "int 20"}));
}

TEST(NamedMessage, ANumberBeyondTheParameterIsAnErrorLineAndReachesNoOperation) {
  test::Fixture fx;
  // Declared before the first send, because an undeclared error line fails the test.
  fx.ExpectError("is out of range");
  gCalls.clear();
  SceneObject* o = fx.Object("MANAGER");
  fx.Add<TakesInt>(o);
  fx.Add<TakesReal>(o);
  // The limit of a 32-bit int is 2147483647, so only TakesReal is called. A float holds 1e10
  // exactly, hence the round number in its entry.
  SendNamedMessage(o, "Hit", 1e10);   // too big for the int operation, fine for the real one
  // A float ends near 3.4e38, so each of the two receivers is skipped with its own error line.
  SendNamedMessage(o, "Hit", -1e39);  // too big for both
  SendNamedMessage(o, "Hit", -2147483648.0);  // the smallest int still arrives
  EXPECT_EQ(gCalls, (std::vector<std::string>{"real 10000000000.000000", "int -2147483648",
                                              "real -2147483648.000000"}));
  // One line from 1e10, two from -1e39 and none from the smallest int.
  EXPECT_EQ(fx.LogCount("is out of range"), 3);
  EXPECT_TRUE(fx.Logged("Error: message \"Hit\" sent to \"MANAGER\": 1e+10 is out of range for a whole number"));
}

TEST(NamedMessage, UnansweredMessageWritesOneErrorLineAndNothingElse) {
  test::Fixture fx;
  fx.ExpectError("\"SetAchievement\" sent to \"Wall\" has no receiver");
  SceneObject* o = fx.Object("Wall");
  fx.Add<Deaf>(o);
  SendNamedMessage(o, "SetAchievement", 2);
  // The object exists and has a Script, but none with this operation, which is what makes it an
  // error.
  EXPECT_EQ(fx.LogCount("Error: "), 1);
  EXPECT_TRUE(fx.Logged("SetAchievement"));
  EXPECT_TRUE(fx.Logged("Wall"));
}

TEST(NamedMessage, DisabledScriptsStillReceiveInactiveObjectsDoNot) {
  test::Fixture fx;
  fx.ExpectError("has no receiver");
  gCalls.clear();
  SceneObject* o = fx.Object("o");
  // Disabling stops the frame hooks but not messages, so the first send arrives.
  fx.Add<TakesInt>(o)->SetEnabled(false);
  SendNamedMessage(o, "Hit", 5);
  EXPECT_EQ(gCalls.size(), 1u);
  o->SetActive(false);
  SendNamedMessage(o, "Hit", 5);
  // Still 1: the second send was not delivered and wrote the one error line instead.
  EXPECT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(fx.LogCount("no receiver"), 1);
}

TEST(NamedMessage, EmptyReferenceSendsNothing) {
  test::Fixture fx;
  // An empty target is silently ignored, unlike a real object on which nobody answers.
  Ref<Script> none;
  SendNamedMessage(none, "Hit", 1);
  SendNamedMessage(static_cast<SceneObject*>(nullptr), "Hit", 1);
  EXPECT_TRUE(fx.World().LogLines().empty());
}

// A misspelt message name reaches nobody: the fixture fails the test unless it said so.
void SendMisspelt(bool declared) {
  // The fixture lives wholly inside this function, so a failure it raises falls within the
  // statement that EXPECT_NONFATAL_FAILURE watches.
  test::Fixture fx;
  if (declared) fx.ExpectError("\"Hti\"");
  fx.Add<TakesInt>(fx.Object("Enemy"));
  SendNamedMessage(FindByName("Enemy"), "Hti", 10);
  // A declared error is left out of this list, so it holds the line only when nothing was
  // declared.
  EXPECT_EQ(fx.UnexpectedErrors().size(), declared ? 0u : 1u);
}
TEST(NamedMessage, AnUnexpectedErrorLineFailsTheTestUnlessDeclared) {
  // Passes only if the call raises exactly one failure with this text, so the size check inside
  // SendMisspelt must itself hold.
  EXPECT_NONFATAL_FAILURE(SendMisspelt(false), "unexpected error line");
  SendMisspelt(true);
}

}  // namespace
}  // namespace zk
