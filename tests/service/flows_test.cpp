// The game's flows on both forms of the service, through the device the engine talks to: the
// sign-in window, a trophy, the menu's sync, and the trophy and leaderboard windows.
#include <gtest/gtest.h>

#include <memory>

#include "backends/desktop/service_client.h"
#include "service/device/embedded_api.h"
#include "service/device/service_device.h"
#include "tests/service/service_helpers.h"
#include "tests/service/stores.h"

namespace zk::test {
namespace {

using service::ServiceWindows;
using Control = ServiceWindows::Control;

// Embedded runs the service in the test's own process on a folder. The other two start a server
// process and talk to it through ServiceClient, and differ only in the store behind that server.
enum class Form { Embedded, Server, ServerOnPostgres };

// Members are destroyed in reverse order, so the server goes before the store it uses, and the
// folder that holds the database, certificate and session files goes last. Keep `dir` first and
// `server` after `records`.
class Flows : public ::testing::TestWithParam<Form> {
 protected:
  TempDir dir;
  StoreUnderTest records{GetParam() == Form::ServerOnPostgres ? Store::kPostgres : Store::kSqlite, dir, "server.db"};
  std::unique_ptr<ServerProcess> server;
  // The last name reported by a device's sign-in callback. All devices a test makes write to it,
  // so a refused sign-in on a second device must leave the first one's name in place.
  std::string signedInName;

  void SetUp() override {
    NeedStore(records);
  }

  // Each call gives a fresh API over the same folder, and in the server forms over the same
  // running server. Whatever a later device still knows must therefore have been kept outside the
  // earlier object, which is how a test plays the game's next run.
  std::shared_ptr<service::AsyncApi> MakeApi() {
    if (GetParam() == Form::Embedded) return std::make_shared<service::EmbeddedApi>(dir.Path(), service::ServiceOptions{.bcryptCost = 4});
    if (!server) server = std::make_unique<ServerProcess>(records.Address(), dir.File("cert.pem"));
    return std::make_shared<native::ServiceClient>(
        native::ServiceClient::Options{server->Url(), dir.File("cert.pem"), dir.File("service-session")});
  }
  std::unique_ptr<service::ServiceDevice> MakeDevice() {
    return std::make_unique<service::ServiceDevice>(MakeApi(), [this](const std::string& u) { signedInName = u; });
  }
  // The answer has three states, and nullopt means nobody is signed in. It starts as false, so a
  // nullopt can only have come from the callback.
  static std::optional<bool> Session(service::ServiceDevice& d) {
    std::optional<bool> answer = false;
    bool done = false;
    d.CheckSession([&](std::optional<bool> a) { done = true, answer = a; });
    EXPECT_TRUE(PollUntil([&] { d.Poll(); }, [&] { return done; }));
    return answer;
  }
  // `ask` receives the completion callback and hands it to the call under test; polling the device
  // then brings the answer. False means refused, or no answer at all, in which case the
  // expectation here has failed too.
  static bool Await(service::ServiceDevice& d, const std::function<void(std::function<void(bool)>)>& ask) {
    bool done = false, ok = false;
    ask([&](bool k) { done = true, ok = k; });
    EXPECT_TRUE(PollUntil([&] { d.Poll(); }, [&] { return done; }));
    return ok;
  }
};

TEST_P(Flows, SignInEarnATrophySyncAndSeeItInTheWindows) {
  auto device = MakeDevice();
  ServiceWindows& w = device->Windows();
  EXPECT_EQ(Session(*device), std::nullopt) << "nobody has signed in on this device";
  // A refused call must still run its callback, with false; otherwise Await would run out of
  // polls.
  EXPECT_FALSE(Await(*device, [&](auto done) { device->UnlockTrophy(109967, done); })) << "not signed in";

  // The sign-in window: the token is masked, a wrong one is shown as an error in the window.
  device->ShowSignIn();
  ASSERT_EQ(w.Open(), ServiceWindows::Kind::SignIn);
  // Both fields are empty. The error is read right after the click with no Poll between, so it
  // cannot depend on an answer that needs polling.
  w.Click(Control::SignInButton);
  EXPECT_EQ(w.SignIn().error, "Type your user name.");
  // The flags after the text are backspace, Enter and one that closes the window; a fifth,
  // optional one is Tab.
  w.Type("player_1", false, false, false);
  w.Click(Control::TokenField);
  w.Type("hunter22", false, false, false);
  // One star for each character: "hunter22" has eight.
  EXPECT_EQ(w.MaskedToken(), "********");
  w.Click(Control::SignInButton);
  // Waiting on `busy` ends for a refusal as well as a success, so the next assertion can print the
  // window's error.
  ASSERT_TRUE(PollUntil([&] { device->Poll(); }, [&] { return !w.SignIn().busy; }));
  ASSERT_EQ(w.SignIn().signedInAs, "player_1") << w.SignIn().error;
  EXPECT_EQ(signedInName, "player_1");
  EXPECT_TRUE(w.SignIn().token.empty()) << "the window lets go of the token once sent";
  // Once signed in, Enter closes the window.
  w.Type("", false, true, false);
  EXPECT_FALSE(w.IsOpen());

  EXPECT_EQ(Session(*device), std::optional<bool>(true));
  // A trophy at the moment it is earned, then the menu's sync: the best score and the re-send list.
  EXPECT_TRUE(Await(*device, [&](auto done) { device->UnlockTrophy(109967, done); }));
  EXPECT_TRUE(Await(*device, [&](auto done) { device->AddScore({0, 4321, "4321", "Cheating? No."}, done); }));
  EXPECT_TRUE(Await(*device, [&](auto done) { device->UnlockTrophy(111198, done); }));  // "OldFashion"
  EXPECT_TRUE(Await(*device, [&](auto done) { device->UnlockTrophy(109967, done); })) << "sent again: still a success";
  EXPECT_TRUE(Await(*device, [&](auto done) { device->SetData("Area_51_Tester", "player_1", true, done); }));

  device->ShowTrophies();
  ASSERT_TRUE(PollUntil([&] { device->Poll(); }, [&] { return !w.List().loading; }));
  // The list holds locked trophies too, so its full size is checked before the unlocked ones are
  // picked out.
  ASSERT_EQ(w.List().trophies.size(), 19u) << w.List().error;
  std::vector<std::string> unlocked;
  for (const auto& t : w.List().trophies)
    if (t.unlocked) unlocked.push_back(t.key);
  // Three unlocks succeeded above, but 109967 was sent twice, so two keys remain.
  EXPECT_EQ(unlocked, (std::vector<std::string>{"BareHands", "OldFashion"}));

  // The score came without the run that made it: it is kept, and stays off the board of
  // verified scores the window shows.
  device->ShowLeaderboards();
  ASSERT_TRUE(PollUntil([&] { device->Poll(); }, [&] { return !w.List().loading; }));
  EXPECT_TRUE(w.List().error.empty()) << w.List().error;
  EXPECT_TRUE(w.List().board.top.empty());
  // Even the signed-in player's own 4321 is not reported as an own entry here.
  EXPECT_FALSE(w.List().board.hasOwn);
  w.Click(Control::CloseButton);
  EXPECT_FALSE(w.IsOpen());

  // The next run of the game on this device is still signed in.
  device.reset();
  auto next = MakeDevice();
  EXPECT_EQ(Session(*next), std::optional<bool>(true));
}

// The first device registers "owner" with its token. Without that step the name would be new, and
// a new name is accepted with whatever token comes with it, as player_1 was above.
TEST_P(Flows, AWrongTokenIsShownInTheWindowAndSignsNobodyIn) {
  {
    auto first = MakeDevice();
    first->ShowSignIn();
    first->Windows().Type("owner", false, true, false);  // Enter in the name field moves to the token
    first->Windows().Type("right-token", false, true, false);
    ASSERT_TRUE(PollUntil([&] { first->Poll(); }, [&] { return !first->Windows().SignIn().signedInAs.empty(); }));
  }
  auto device = MakeDevice();
  ServiceWindows& w = device->Windows();
  device->ShowSignIn();
  w.Type("owner", false, false, false);
  w.Type("", false, false, false, true);  // Tab to the token field
  w.Type("wrong-token", false, false, false);
  w.Type("", true, false, false);
  // "wrong-token" has 11 characters and the backspace removed one, so ten stars remain and
  // "wrong-toke" is what gets sent.
  EXPECT_EQ(w.MaskedToken(), "**********");
  w.Click(Control::SignInButton);
  ASSERT_TRUE(PollUntil([&] { device->Poll(); }, [&] { return !w.SignIn().busy; }));
  EXPECT_EQ(w.SignIn().error, "wrong user name or game token");
  EXPECT_TRUE(w.SignIn().signedInAs.empty());
  EXPECT_EQ(signedInName, "owner") << "only the first, good sign-in was reported";
  w.Type("", false, false, true);
  EXPECT_FALSE(w.IsOpen());
}

TEST_P(Flows, TheLeaderboardOpensWithoutASignIn) {
  auto device = MakeDevice();
  device->ShowLeaderboards();
  ASSERT_TRUE(PollUntil([&] { device->Poll(); }, [&] { return !device->Windows().List().loading; }));
  // An empty error tells a board without scores from one that failed to load.
  EXPECT_EQ(device->Windows().List().error, "");
  EXPECT_TRUE(device->Windows().List().board.top.empty());
  EXPECT_FALSE(device->Windows().List().board.hasOwn);
  // The trophy window needs a sign-in and says so.
  device->ShowTrophies();
  ASSERT_TRUE(PollUntil([&] { device->Poll(); }, [&] { return !device->Windows().List().loading; }));
  EXPECT_TRUE(device->Windows().List().trophies.empty());
  // Only the lead of the message is matched; the reason after it is left open.
  EXPECT_NE(device->Windows().List().error.find("The trophies cannot be shown: "), std::string::npos);
}

TEST_P(Flows, ASignedInDeviceSaysAsWhomAndSignsOut) {
  auto api = MakeApi();
  std::string stored;
  int signedOut = 0;
  // The windows are built straight on the API, without a ServiceDevice, so the test supplies the
  // callbacks that store, clear and look up the name, and polls `api` itself.
  ServiceWindows w(*api, {[&](const std::string& u) { stored = u; }, [&] { ++signedOut, stored.clear(); },
                          [&] { return stored; }});
  // A check that finds nobody changes nothing the test could wait for, so a fixed number of polls
  // gives a wrong name the chance to appear.
  const auto settle = [&] {
    for (int i = 0; i < 40; ++i) api->Poll();  // a session check on its way
  };
  const auto session = [&] {
    std::optional<bool> answer = false;
    bool done = false;
    api->CheckSession([&](std::optional<bool> a) { done = true, answer = a; });
    EXPECT_TRUE(PollUntil([&] { api->Poll(); }, [&] { return done; }));
    return answer;
  };
  w.OpenSignIn();
  settle();
  EXPECT_TRUE(w.SignIn().signedInAs.empty()) << "nobody here yet: the fields";
  w.Type("player_2", false, true, false);
  w.Type("token-two", false, true, false);
  ASSERT_TRUE(PollUntil([&] { api->Poll(); }, [&] { return !w.SignIn().busy; }));
  ASSERT_EQ(w.SignIn().signedInAs, "player_2") << w.SignIn().error;
  w.Close();

  // Opened again: it says who is signed in, and offers Sign out.
  w.OpenSignIn();
  ASSERT_TRUE(PollUntil([&] { api->Poll(); }, [&] { return !w.SignIn().signedInAs.empty(); }));
  EXPECT_EQ(w.SignIn().signedInAs, "player_2");
  w.Click(Control::SignOutButton);
  EXPECT_EQ(signedOut, 1);
  EXPECT_EQ(stored, "");
  EXPECT_TRUE(w.SignIn().signedInAs.empty());
  EXPECT_EQ(w.SignIn().notice, "Signed out.");
  // Asks the API rather than the window, so clearing only the displayed name would not pass.
  EXPECT_EQ(session(), std::nullopt) << "the device is signed in no more";
  w.Click(Control::SignOutButton);
  EXPECT_EQ(signedOut, 1) << "nothing to sign out of twice";

  // Opened once more: the fields.
  w.Close();
  w.OpenSignIn();
  settle();
  EXPECT_TRUE(w.SignIn().signedInAs.empty());
}

INSTANTIATE_TEST_SUITE_P(BothForms, Flows, ::testing::Values(Form::Embedded, Form::Server, Form::ServerOnPostgres),
                         [](const auto& info) {
                           // These names replace the default indices in the test names, giving for
                           // example BothForms/Flows.TheLeaderboardOpensWithoutASignIn/Server.
                           // They must be unique and free of spaces.
                           return info.param == Form::Embedded ? "Embedded"
                                  : info.param == Form::Server ? "Server"
                                                               : "ServerOnPostgres";
                         });

}  // namespace
}  // namespace zk::test
