// Fuzz target: the award server's answer to a claim, on the test fixture's headless world with a
// scripted web device. The first byte chooses: even, the rest is the reply text of a request
// that succeeded; odd, the rest is the error text of a request that failed (its retries spent).
// Whatever arrives, the attempt ends, lets its request go, and shows one outcome.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "awards/award_giver.h"
#include "tests/support/fixture.h"
#include "tests/support/scripted_web.h"
#include "vocabulary/online_settings.h"
#include "tests/fuzz/max_length.h"

namespace {

// The fuzzer is after the reply, not the hash: a fixed hash of the right length.
struct FixedHasher : zk::engine::PasswordHasher {
  std::string Hash2a(const std::string&, const std::string& salt) override {
    return salt + std::string(60 - salt.size(), 'h');
  }
};

}  // namespace

// The award server's plain-text replies, far past any it sends.
extern "C" std::size_t ZarnikFuzzMaxLength() { return 64 * 1024; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool failed = data[0] & 1;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  zk::test::FixtureOptions o;
  auto web = std::make_shared<zk::test::ScriptedWeb>([&](zk::engine::WebDevice::Kind, const std::string&) {
    return failed ? zk::test::WebAnswer{false, 0, "", text} : zk::test::WebAnswer{true, 200, text, ""};
  });
  o.web = web;
  o.hasher = std::make_shared<FixedHasher>();
  o.settings = {{zk::online::kAwardServer, "https://awards.invalid"},
                {zk::online::kAwardSalt, "$2a$10$ZarnikAwardsSaltValue."},
                {zk::online::kSupportAddress, "support@tolvane.invalid"},
                {zk::online::kSiteAddress, "https://www.tolvane.invalid"}};
  zk::test::Fixture fx(o);
  fx.ExpectError("Error: ");  // replies outside the table are logged as error lines

  zk::SceneObject* root = fx.Object("AwardGiver");
  auto* giver = fx.Add<zk::AwardGiver>(root);
  zk::SceneObject* errorPanel = fx.Object("ErrorPanel", root);
  zk::SceneObject* success = fx.Object("SuccessPanel", root);
  zk::SceneObject* loading = fx.Object("LoadingPanel", root);
  auto* message = fx.Add<zk::Text>(fx.Object("ErrorMessage", errorPanel));
  auto* user = fx.Add<zk::InputField>(fx.Object("Username", root));
  auto* password = fx.Add<zk::InputField>(fx.Object("Password", root));
  for (zk::SceneObject* s : {errorPanel, success, loading}) s->SetActive(false);
  giver->errorPanel = errorPanel;
  giver->errorMessage = message;
  giver->successPanel = success;
  giver->loadingPanel = loading;
  giver->loadingState = fx.Add<zk::Text>(fx.Object("LoadingState", loading));
  giver->loginUsername = user;
  giver->loginPassword = password;
  giver->retries = 11;  // a failed request is reported at once
  fx.Step(1);

  user->text = "Ann";
  password->text = "hunter22";
  giver->ClaimAll();
  for (int i = 0; i < 10 && !giver->currentWebRequest.expired(); ++i) fx.Step(1);

  if (std::getenv("ZARNIK_FUZZ_VERBOSE"))
    std::fprintf(stderr, "%d request(s); error panel %d \"%s\"; success %d\n", web->started, errorPanel->ActiveSelf(),
                 message->text.c_str(), success->ActiveSelf());
  // One request, let go when the attempt ended, its form with the hash not kept.
  if (!giver->currentWebRequest.expired() || !giver->currentForm.empty() || loading->ActiveSelf()) __builtin_trap();
  const bool wrongPassword = !failed && text.find(zk::online::kReplyWrongPassword) != std::string::npos;
  const bool shown = errorPanel->ActiveSelf() || success->ActiveSelf();
  // Exactly one outcome, except a wrong password without a readable count, which shows none.
  if (errorPanel->ActiveSelf() && success->ActiveSelf()) __builtin_trap();
  if (!shown && !wrongPassword) __builtin_trap();
  if (errorPanel->ActiveSelf() && message->text.empty()) __builtin_trap();
  if (success->ActiveSelf() && (failed || text != zk::online::kReplySuccess)) __builtin_trap();
  return 0;
}
