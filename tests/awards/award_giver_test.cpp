// The award claim against a loopback HTTPS server answering as the maker's award server: the
// awards by best score, the form, the reply table, validation, the request limit, retries and
// the request-error table.
#include <gtest/gtest.h>

#include <atomic>

#include "awards/award_giver.h"
#include "tests/support/online_rig.h"
#include "vocabulary/stored_keys.h"

namespace zk {
namespace {

using test::HttpReply;
using test::HttpRequest;

// Each test builds an AwardPanel, fills in its fields, calls Claim() and steps frames until a
// panel shows the outcome. The handler given to the rig decides what the server answers, and the
// rig's server hands back what was posted. The retry count and the press count live on the giver
// and outlast a claim, so tests that use them up build a new panel for each case. The table tests
// reuse one panel and compare request counts as differences.
constexpr const char* kClaimPath = "/vanta/claim-brisko-awards.php";

// The pointers lead into the scene kept by rig and own nothing. They are good only while rig and
// the object itself last, which matters once a test destroys the giver's object.
struct AwardPanel {
  test::OnlineRig rig;
  AwardGiver* giver = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* errorPanel = nullptr;
  SceneObject* loading = nullptr;
  SceneObject* success = nullptr;
  Text* won = nullptr;
  Text* error = nullptr;
  Text* state = nullptr;
  Button* claim = nullptr;
  InputField* user = nullptr;
  InputField* password = nullptr;

  // With awardServer left empty the claims arrive at the rig's own loopback server. The tests for
  // a dead port and for a plain http address pass their own.
  explicit AwardPanel(test::HttpsServer::Handler handler, std::string awardServer = {})
      : rig(std::move(handler), std::move(awardServer)) {
    test::Fixture& fx = *rig.fx;
    SceneObject* root = fx.Object("AwardGiver");
    panel = fx.Object("EndPanel", root);
    won = fx.Add<Text>(fx.Object("WonAwards", panel));
    claim = fx.Add<Button>(fx.Object("Claim", panel));
    // Starts disabled, so an enabled button later can only be the work of GameEnd().
    claim->interactable = false;
    user = fx.Add<InputField>(fx.Object("Username", panel));
    password = fx.Add<InputField>(fx.Object("Password", panel));
    password->password = true;
    errorPanel = fx.Object("ErrorPanel", root);
    error = fx.Add<Text>(fx.Object("ErrorMessage", errorPanel));
    loading = fx.Object("LoadingPanel", root);
    state = fx.Add<Text>(fx.Object("LoadingState", loading));
    success = fx.Object("SuccessPanel", root);
    // Settle() watches two of these panels and would return at once if they started out shown.
    for (SceneObject* o : {panel, errorPanel, loading, success}) o->SetActive(false);
    // The giver sits on the root, which stays active while the panels below it are switched on and
    // off. Its references are set before the first frame is stepped.
    giver = fx.Add<AwardGiver>(root);
    giver->endPanel = panel;
    giver->wonAwards = won;
    giver->claim = claim;
    giver->errorPanel = errorPanel;
    giver->errorMessage = error;
    giver->loginUsername = user;
    giver->loginPassword = password;
    giver->loadingPanel = loading;
    giver->loadingState = state;
    giver->successPanel = success;
    fx.Step(1);
  }
  // Fills in the account and presses the claim button.
  void Claim(const std::string& name = "Ann", const std::string& pass = "hunter22") {
    // The default account passes validation: "Ann" has three characters where two are enough, and
    // "hunter22" has exactly the eight a password needs.
    user->text = name;
    password->text = pass;
    // Calls the giver directly and not through the button, so tests that skip GameEnd() can claim
    // while the button is still disabled.
    giver->ClaimAll();
  }
  // Waits for the attempt chain to end (an error or the success panel).
  bool Settle() {
    // Gives false when neither panel comes up. A reply that shows no panel, such as "Password is
    // incorrect!" without a number, cannot be awaited here; the reply table waits for the request
    // to expire instead.
    return rig.StepUntil([&] { return errorPanel->ActiveSelf() || success->ActiveSelf(); }, 5000, 0.1);
  }
  // Clears what the last claim left on screen, or the next Settle() would take the old outcome for
  // the new one. The giver's counters are left as they are.
  void ResetPanels() {
    errorPanel->SetActive(false);
    success->SetActive(false);
    error->text.clear();
  }
};

HttpReply Answer(const std::string& body) {
  return {200, body};
}

// The distance from zero decides, not the sign: 49999 wins nothing, 50000 the first item, 99999
// still only that one, and 100000 both.
TEST(AwardGiver, AwardsFollowTheBestScoreInBothDirections) {
  struct Case {
    int highScore;
    const char* shown;  // nullptr: nothing won
    const char* awards;
  };
  const char* one = "Congratulations! You won the following item(s):\n\nQuirbo Flashlight";
  const char* two = "Congratulations! You won the following item(s):\n\nQuirbo Flashlight\nQuirbo Knife";
  const Case cases[] = {
      {0, nullptr, ""},           {49999, nullptr, ""},  {-49999, nullptr, ""},
      {50000, one, "QRB_flashlight"}, {-50000, one, "QRB_flashlight"},
      {99999, one, "QRB_flashlight"}, {-99999, one, "QRB_flashlight"},
      {100000, two, "QRB_flashlight, QRB_knife"}, {-100000, two, "QRB_flashlight, QRB_knife"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highScore);
    AwardPanel p([](const HttpRequest&) { return Answer("Success!"); });
    SettingsStore::SetInt(stored::kHighScore, c.highScore);
    // A marker text: when nothing is won, GameEnd() has to leave the label as it found it.
    p.won->text = "as the scene has it";
    p.giver->GameEnd();
    EXPECT_TRUE(p.panel->ActiveSelf());
    EXPECT_EQ(p.claim->interactable, c.shown != nullptr);
    EXPECT_EQ(p.won->text, c.shown ? c.shown : "as the scene has it");
    EXPECT_EQ(AwardGiver::AwardsFor(c.highScore), c.awards);
    if (!c.shown) continue;
    p.Claim();
    ASSERT_TRUE(p.Settle());
    // The server is new for each case, so the last request is the one this claim sent. Index 2 is
    // the awards field, by the order the next test pins down.
    const auto form = test::ParseForm(p.rig.server->Requests().back().body);
    ASSERT_EQ(form.size(), 4u);
    EXPECT_EQ(form[2].second, c.awards);
  }
}

// The best score of 123456 wins both items, so the form carries the full awards list. The password
// holds a two-byte UTF-8 letter, which must reach the hash unchanged.
TEST(AwardGiver, TheClaimPostsTheFourFieldsInOrderAndNeverLogsThePassword) {
  AwardPanel p([](const HttpRequest&) { return Answer("Success!"); });
  SettingsStore::SetInt(stored::kHighScore, 123456);
  p.giver->GameEnd();
  p.Claim("Ann_Lee-7", "p\xC3\xA4sswort!");
  EXPECT_FALSE(p.loading->ActiveSelf()) << "the busy screen goes again in the same frame";
  ASSERT_TRUE(p.Settle());
  EXPECT_TRUE(p.success->ActiveSelf());
  EXPECT_FALSE(p.errorPanel->ActiveSelf());

  const auto requests = p.rig.server->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, kClaimPath);
  // Hashing the same password with the test salt gives the value the giver must post. In the 60
  // characters the first 29 are the prefix, cost and salt, and the other 31 are the digest.
  const std::string crypt = native::CryptHasher().Hash2a("p\xC3\xA4sswort!", test::kTestSalt);
  ASSERT_EQ(crypt.size(), 60u);
  EXPECT_EQ(crypt.substr(0, 29), test::kTestSalt);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"username", "Ann_Lee-7"}, {"password", crypt}, {"awards", "QRB_flashlight, QRB_knife"}, {"token", test::kTestToken}};
  EXPECT_EQ(test::ParseForm(requests[0].body), expected);

  // Looks for the plain ASCII tail of the password, so a log line that wrote the accented letter
  // differently would still be caught. The hash is searched by its digest alone, because the first
  // 29 characters are just the salt.
  for (const std::string& line : p.rig.fx->World().LogLines()) {
    EXPECT_EQ(line.find("sswort"), std::string::npos) << line;
    EXPECT_EQ(line.find(crypt.substr(29)), std::string::npos) << line;
  }
  EXPECT_TRUE(p.giver->currentWebRequest.expired()) << "the attempt released its request";
  EXPECT_TRUE(p.giver->currentForm.empty()) << "the form with the hash is not kept";
}

TEST(AwardGiver, RepliesAreReadInTheTableOrder) {
  const std::string support = test::kTestSupport;
  struct Case {
    std::string reply;
    std::string error;  // empty: no error box
    bool success;
    bool errorLine;     // "Error: " + reply in the log
  };
  // The tries left are 8 minus the number after the colon: 7 leaves 1 and gets the warning text, 5
  // leaves 3, 0 leaves 8. Text after a second colon is ignored, and a missing or unreadable number
  // shows nothing at all. "Success!" must match exactly, since a trailing newline makes it
  // unknown, while the password text is also found behind "Banned! ".
  const Case cases[] = {
      {"Error 404: Page Not Found!",
       "An unexpected error has occured! Please update your game or contact the developer at " + support, false, false},
      {"Username does not exist!", "Username does not exist! Try again or make a new account in the destination game.",
       false, false},
      {"Account is pass locked!", "You've entered your password wrong too many times! Please try again later.", false,
       false},
      {"Banned!", "Your account is banned! Try to login in the destination game to find out the reason.", false, false},
      {"Success!", "", true, false},
      {"Password is incorrect!:7", "Password is wrong! 1 try left! Be careful!", false, false},
      {"Password is incorrect!:5", "Password is wrong! 3 tries left.", false, false},
      {"Password is incorrect!:0:extra", "Password is wrong! 8 tries left.", false, false},
      {"Banned! Password is incorrect!:2", "Password is wrong! 6 tries left.", false, false},
      {"Password is incorrect!", "", false, false},
      {"Password is incorrect!:seven", "", false, false},
      {"Success!\n", "Failed to log in due to an unknown error! Please contact the developer at " + support, false, true},
      {"maintenance", "Failed to log in due to an unknown error! Please contact the developer at " + support, false, true},
  };
  // Declared before the panel because the handler reads it by reference and must not outlive it.
  // It changes only after the previous attempt has released its request.
  std::string reply;
  AwardPanel p([&reply](const HttpRequest&) { return Answer(reply); });
  // Replies outside the table are written to the log as error lines.
  p.rig.fx->ExpectError("Error: Success!\n");
  p.rig.fx->ExpectError("Error: maintenance");
  // The thirteen rows share one giver and stay below its limit of 21 presses; a much longer table
  // could run into the refusal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    reply = c.reply;
    p.ResetPanels();
    const std::size_t before = p.rig.server->RequestCount();
    p.Claim();
    // Waits for the request to go rather than for a panel, because two rows show none.
    ASSERT_TRUE(p.rig.StepUntil([&] { return p.giver->currentWebRequest.expired(); }));
    EXPECT_EQ(p.rig.server->RequestCount(), before + 1);
    EXPECT_EQ(p.success->ActiveSelf(), c.success);
    EXPECT_EQ(p.errorPanel->ActiveSelf(), !c.error.empty());
    EXPECT_EQ(p.error->text, c.error);
    // Nothing clears the log between rows and Logged() also matches part of a line. The "Success!"
    // row therefore has to come before "Success!\n", whose error line would match it too.
    EXPECT_EQ(p.rig.fx->Logged("Error: " + c.reply), c.errorLine);
    EXPECT_EQ(p.giver->retries, 0);
  }
}

// The name's length is checked before the password's, so two empty fields report the name. Two and
// eight characters are the shortest that pass. The character rule covers the name only: a password
// made of accented letters is accepted.
TEST(AwardGiver, ValidationStopsAtTheFirstFault) {
  const std::string shortName = "<color=red>ERROR</color>: Username is too short! Must be greater than 2 characters.";
  const std::string shortPass = "<color=red>ERROR</color>: Password is too short! Must be greater than 8 characters.";
  const std::string illegal = "<color=red>ERROR</color>: Username contains illegal characters! Only A-Z, 0-9 are allowed.";
  struct Case {
    const char* name;
    const char* password;
    std::string error;  // empty: valid, a request is sent
  };
  const Case cases[] = {
      {"ab", "12345678", ""},
      {"a", "12345678", shortName},
      {"", "", shortName},
      {"a", "1", shortName},
      {"ab", "1234567", shortPass},
      {"a b", "12345678", illegal},
      {"ab", "1234567", shortPass},
      {"\xC3\xA4\xC3\xB6", "12345678", illegal},
      {"x.y", "12345678", illegal},
      {"Zz09!@#$%^-+_=", "12345678", ""},
      {"ab", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6", ""},
  };
  AwardPanel p([](const HttpRequest&) { return Answer("Success!"); });
  // 26 capitals, 26 small letters, 10 digits and 10 signs; the valid name "Zz09!@#$%^-+_=" uses
  // all ten signs.
  EXPECT_EQ(p.giver->allowedEnglishCharacters.size(), 72u);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.password);
    p.ResetPanels();
    const std::size_t before = p.rig.server->RequestCount();
    p.Claim(c.name, c.password);
    EXPECT_FALSE(p.loading->ActiveSelf());
    if (c.error.empty()) {
      ASSERT_TRUE(p.Settle());
      EXPECT_EQ(p.rig.server->RequestCount(), before + 1);
      EXPECT_TRUE(p.success->ActiveSelf());
    } else {
      // Gives a request that should not exist a few frames to show up before the count is
      // compared.
      p.rig.fx->Step(3);
      EXPECT_EQ(p.error->text, c.error);
      EXPECT_TRUE(p.errorPanel->ActiveSelf());
      EXPECT_EQ(p.rig.server->RequestCount(), before);
    }
  }
}

TEST(AwardGiver, TwentyOnePressesPassAndTheRestAreRefused) {
  AwardPanel p([](const HttpRequest&) { return Answer("Success!"); });
  const std::string tooMany = "There have been too many requests from this device! Please wait one minute and try again.";
  for (int press = 1; press <= 25; ++press) {
    SCOPED_TRACE(press);
    p.ResetPanels();
    p.Claim("a", "short");  // invalid, but every press let through counts
    // Compares two truth values, so it fails both when a press is refused too early and when one
    // is let through too late.
    EXPECT_EQ(p.error->text == tooMany, press >= 22);
    EXPECT_FALSE(p.loading->ActiveSelf());
  }
  // Refused presses do not count: after 25 presses the number stands at 21.
  EXPECT_EQ(p.giver->requestNumber, 21);
  p.ResetPanels();
  p.Claim();
  EXPECT_EQ(p.error->text, tooMany) << "a valid claim is refused as well";
  p.rig.fx->Step(3);
  // No press got as far as the server: the first 21 failed validation and the rest were refused
  // before it.
  EXPECT_EQ(p.rig.server->RequestCount(), 0u);
}

TEST(AwardGiver, AfterElevenRetriesTheRequestErrorIsShown) {
  const int closed = test::ClosedPort();
  // The claim goes to a port where nothing listens, so the handler is never asked and each attempt
  // fails at the connection.
  AwardPanel p([](const HttpRequest&) { return Answer("Success!"); }, "https://127.0.0.1:" + std::to_string(closed));
  p.Claim();
  int retryFrames = 0;
  const double started = Time::GameTime();
  // The condition also counts the frames that show the retry text, which works because it is
  // evaluated as the frames are stepped.
  ASSERT_TRUE(p.rig.StepUntil([&] {
    if (p.loading->ActiveSelf() && p.state->text == "Failed to connect. Retrying...") ++retryFrames;
    return p.errorPanel->ActiveSelf();
  }, 5000, 0.1));
  EXPECT_EQ(p.error->text,
            std::string("There was a network error while connecting to Tolvane servers. Please check your internet "
                        "connection to ") + test::kTestSite);
  EXPECT_FALSE(p.loading->ActiveSelf());
  EXPECT_EQ(p.giver->retries, 11);
  // Frames of 0.1 s: the retry text stays up for the ten or eleven frames of each pause.
  EXPECT_GE(retryFrames, 11 * 10);
  EXPECT_LE(retryFrames, 11 * 11);
  EXPECT_GE(Time::GameTime() - started, 11.0) << "eleven pauses of one second of game time";
  EXPECT_FALSE(p.rig.fx->Logged("Error: ")) << "a network error is in the table: no error line";

  // Without a success in between, the next claim gives up after its first failure.
  p.ResetPanels();
  const double again = Time::GameTime();
  p.Claim();
  ASSERT_TRUE(p.Settle());
  EXPECT_LT(Time::GameTime() - again, 1.0);
  // The spent count stays at 11, so the next failure leads straight to the error panel without a
  // pause.
  EXPECT_EQ(p.giver->retries, 11);
}

TEST(AwardGiver, RequestErrorsByTheirText) {
  struct Case {
    int status;
    std::string error;
    std::string logLine;
  };
  const std::string support = test::kTestSupport;
  const Case cases[] = {
      {500, "There was an error from the server-side! Please contact the developer about this at " + support, ""},
      {404, "Failed to communicate with Tolvane servers due to an unknown error! Try again with any VPN. If it didn't "
            "work, please contact the developer at " + support,
       "Error: 404 Not Found"},
  };
  // Each status needs a panel of its own: the first one leaves the retries at 11, and a second
  // claim on it would give up after one call instead of twelve.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Atomic because the handler may run on a thread of the server while the test reads the count.
    // It is declared before the panel so that it outlives the handler.
    std::atomic<int> calls{0};
    AwardPanel p([&](const HttpRequest&) {
      ++calls;
      return HttpReply{c.status, "nope"};
    });
    if (!c.logLine.empty()) p.rig.fx->ExpectError(c.logLine);
    p.Claim();
    ASSERT_TRUE(p.Settle());
    EXPECT_EQ(calls.load(), 12) << "the first attempt and eleven retries";
    EXPECT_EQ(p.error->text, c.error);
    EXPECT_EQ(p.rig.fx->Logged("Error: "), !c.logLine.empty());
    if (!c.logLine.empty()) {
      EXPECT_TRUE(p.rig.fx->Logged(c.logLine));
    }
  }
}

// Calls one to three fail with status 500 and the fourth is answered. The reply itself refuses the
// claim, yet the count returns to 0: being answered is what resets it, not winning the award.
TEST(AwardGiver, ASuccessfulAnswerResetsTheRetries) {
  std::atomic<int> calls{0};
  AwardPanel p([&](const HttpRequest&) {
    return ++calls <= 3 ? HttpReply{500, "busy"} : Answer("Username does not exist!");
  });
  p.Claim();
  ASSERT_TRUE(p.Settle());
  EXPECT_EQ(calls.load(), 4);
  EXPECT_EQ(p.giver->retries, 0);
  EXPECT_EQ(p.error->text, "Username does not exist! Try again or make a new account in the destination game.");
}

TEST(AwardGiver, LeavingThePanelMidRequestReleasesIt) {
  AwardPanel p([](const HttpRequest&) { return HttpReply{200, "Success!", {}, 1500}; });
  p.Claim();
  // Waits until the server has the request, so the object is destroyed while the answer is still
  // outstanding.
  ASSERT_TRUE(p.rig.StepUntil([&] { return p.rig.server->RequestCount() == 1; }));
  EXPECT_EQ(p.rig.web->InFlight(), 1u);
  // This takes the root with all panels below it, so none of the panel's pointers may be used from
  // here on.
  p.rig.fx->World().Destroy(&p.giver->Object());
  p.rig.fx->Step(2);
  EXPECT_EQ(p.rig.web->InFlight(), 0u) << "the transfer ended with its attempt";
}

TEST(AwardGiver, EachActivationAppendsTheAllowedCharactersAgain) {
  AwardPanel p([](const HttpRequest&) { return Answer("Success!"); });
  ASSERT_EQ(p.giver->allowedEnglishCharacters.size(), 72u);
  EXPECT_EQ(p.giver->allowedEnglishCharacters.front(), "A");
  // The letters fill 0 to 51 and the digits 52 to 61, so the zero comes last among the digits,
  // ahead of the ten signs.
  EXPECT_EQ(p.giver->allowedEnglishCharacters[61], "0");
  EXPECT_EQ(p.giver->allowedEnglishCharacters.back(), "=");
  // The first 72 entries came from the activation in the panel's constructor. Frames are stepped
  // after each switch so that it takes effect before the list is measured.
  p.giver->Object().SetActive(false);
  p.rig.fx->Step(2);
  p.giver->Object().SetActive(true);
  p.rig.fx->Step(2);
  EXPECT_EQ(p.giver->allowedEnglishCharacters.size(), 144u);
}

TEST(AwardGiver, AnAwardServerThatIsNotHttpsIsNeverSent) {
  AwardPanel p([](const HttpRequest&) { return Answer("Success!"); }, "http://127.0.0.1:1");
  p.rig.fx->ExpectError("Error: the award server is not an https address");
  p.Claim();
  // Checked with no frame in between: the address is turned down inside ClaimAll() itself, without
  // a request or a retry.
  EXPECT_TRUE(p.errorPanel->ActiveSelf());
  EXPECT_TRUE(p.rig.fx->Logged("Error: the award server is not an https address"));
  EXPECT_EQ(p.rig.web->InFlight(), 0u);
}

}  // namespace
}  // namespace zk
