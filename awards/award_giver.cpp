// The award claim: awards by the best score, validation, the request limit, the bcrypt-hashed
// form POST, the server's replies, retries and the request errors.
#include "awards/award_giver.h"

#include <cstdlib>

#include "vocabulary/online_settings.h"
#include "vocabulary/stored_keys.h"

namespace zk {

// Turns the stored best score into prizes and claims them with a login. GameEnd shows what was won
// and unlocks the claim button; ClaimAll applies the request limit and Validate, then starts
// Attempt as a routine. Attempt posts the form, waits, and then hands the reply to ActOnReply,
// starts a further Attempt after a pause, or ends in ReportRequestError. Attempts share retries,
// currentForm and currentWebRequest. Start has to run before a claim, because it fills the
// character list that Validate searches.
ZK_REGISTER_SCRIPT(AwardGiver)

namespace {
constexpr const char* kChecking = "Checking username and password...";
constexpr const char* kRetrying = "Failed to connect. Retrying...";
constexpr const char* kFlashlight = "QRB_flashlight";
constexpr const char* kBoth = "QRB_flashlight, QRB_knife";
constexpr int kMaxRetries = 10;     // retried while retries is at most this
constexpr double kRetryPause = 1.0;  // seconds of game time

// Characters, not bytes: a user name's length counts letters the player typed.
std::vector<std::string> Characters(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte of a UTF-8 sequence gives its length: 0xC3 shifted right by 5 is 6, so two
    // bytes are taken. A stray continuation byte matches no pattern and counts as one character,
    // so the loop always moves on.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is shortened to the bytes that are left.
    if (i + n > s.size()) n = s.size() - i;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// A whole decimal number, with blanks around it allowed; none otherwise.
bool ParseWhole(const std::string& text, int& out) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
  std::size_t i = b;
  if (i < e && (text[i] == '-' || text[i] == '+')) ++i;
  // Refuses blank text and a lone sign. Nine digits at most, 999999999, fit a 32-bit int, so atoi
  // below cannot overflow. On refusal, out keeps its old value.
  if (i == e || e - i > 9) return false;
  for (std::size_t k = i; k < e; ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  out = std::atoi(text.substr(b, e - b).c_str());
  return true;
}
}  // namespace

void AwardGiver::Describe(Describer& d) {
  d.PerScene("endPanel", endPanel);
  d.PerScene("wonAwards", wonAwards);
  d.PerScene("claim", claim);
  d.PerScene("errorPanel", errorPanel);
  d.PerScene("errorMessage", errorMessage);
  d.PerScene("loginUsername", loginUsername);
  d.PerScene("loginPassword", loginPassword);
  d.PerScene("loadingPanel", loadingPanel);
  d.PerScene("loadingState", loadingState);
  d.PerScene("successPanel", successPanel);
  d.Runtime("retries", retries);
  // Counted once a POST is made, so retries are included and attempts stopped by a configuration
  // fault are not.
  d.Runtime("requestsSent", requestSerial_);
  d.Op("GameEnd", &AwardGiver::GameEnd);
  d.Op("ClaimAll", &AwardGiver::ClaimAll);
}

// The sign of the score does not matter: 49999 wins nothing, 50000 and -50000 win the flashlight,
// 100000 wins both. GameEnd repeats these bounds for the panel's text, so change both together.
std::string AwardGiver::AwardsFor(int h) {
  if (h > 99999 || h < -99999) return kBoth;
  if (h >= 50000 || h <= -50000) return kFlashlight;
  return {};
}

// Adds 72 entries on each call without emptying the list first. Validate only asks whether a
// character is present, so repeated entries do not change its answer.
void AwardGiver::AppendAllowedCharacters() {
  for (char c = 'A'; c <= 'Z'; ++c) allowedEnglishCharacters.emplace_back(1, c);
  for (char c = 'a'; c <= 'z'; ++c) allowedEnglishCharacters.emplace_back(1, c);
  for (char c = '1'; c <= '9'; ++c) allowedEnglishCharacters.emplace_back(1, c);
  allowedEnglishCharacters.emplace_back("0");
  for (const char* sign : {"!", "@", "#", "$", "%", "^", "-", "+", "_", "="}) allowedEnglishCharacters.emplace_back(sign);
}

void AwardGiver::Start() {
  AppendAllowedCharacters();
  lastUpdateFrame_ = Time::FrameCount();
}

void AwardGiver::Update() {
  // A frame without an update means the object was inactive: it has just become active again.
  const long long now = Time::FrameCount();
  // With a last update in frame 10, frame 11 adds nothing, while frame 15 does, since 10 is less
  // than 14.
  if (lastUpdateFrame_ < now - 1) AppendAllowedCharacters();
  lastUpdateFrame_ = now;
}

void AwardGiver::GameEnd() {
  if (endPanel) endPanel->SetActive(true);
  const int h = SettingsStore::GetInt(stored::kHighScore);
  if (h >= -49999 && h <= 49999) return;
  if (claim) claim->interactable = true;
  if (!wonAwards) return;
  wonAwards->text = "Congratulations! You won the following item(s):\n\nQuirbo Flashlight";
  if (h > 99999 || h < -99999) wonAwards->text += "\nQuirbo Knife";
}

bool AwardGiver::Showing() const {
  for (const Ref<SceneObject>& o : {endPanel, errorPanel, loadingPanel, successPanel})
    if (o && o->ActiveInHierarchy()) return true;
  return false;
}

void AwardGiver::ShowError(const std::string& text) {
  if (errorMessage) errorMessage->text = text;
  if (errorPanel) errorPanel->SetActive(true);
}

std::string AwardGiver::Support() const { return App::Setting(online::kSupportAddress); }

// The first failed check shows its message and ends the validation. A missing input field counts
// as empty text and so fails on length.
bool AwardGiver::Validate() {
  const std::string user = loginUsername ? loginUsername->text : std::string();
  const std::string password = loginPassword ? loginPassword->text : std::string();
  const std::vector<std::string> name = Characters(user);
  if (name.size() < 2) {
    ShowError("<color=red>ERROR</color>: Username is too short! Must be greater than 2 characters.");
    return false;
  }
  if (Characters(password).size() < 8) {
    ShowError("<color=red>ERROR</color>: Password is too short! Must be greater than 8 characters.");
    return false;
  }
  for (const std::string& c : name) {
    bool allowed = false;
    // Whole characters are compared, so a multi-byte letter matches no entry. The password is
    // checked for length only.
    for (const std::string& a : allowedEnglishCharacters) allowed = allowed || a == c;
    if (!allowed) {
      ShowError("<color=red>ERROR</color>: Username contains illegal characters! Only A-Z, 0-9 are allowed.");
      return false;
    }
  }
  return true;
}

void AwardGiver::ClaimAll() {
  if (loadingPanel) loadingPanel->SetActive(true);
  if (loadingState) loadingState->text = kChecking;
  // Only presses of the button are limited here; the automatic retries start Attempt directly and
  // leave requestNumber alone.
  if (requestNumber > maximumNumberOfRequests) {
    ShowError("There have been too many requests from this device! Please wait one minute and try again.");
  } else {
    ++requestNumber;  // every press let through counts, whatever follows
    if (Validate()) StartRoutine(Attempt());
  }
  if (loadingPanel) loadingPanel->SetActive(false);
}

Routine AwardGiver::Attempt() {
  // A failed request is tried again after a pause, up to kMaxRetries times in a row.
  std::shared_ptr<WebRequest> request;
  for (;;) {
    if (loadingPanel) loadingPanel->SetActive(true);
    if (loadingState) loadingState->text = kChecking;

    const std::string server = App::Setting(online::kAwardServer);
    const std::string hash =
        PasswordHash::Hash2a(loginPassword ? loginPassword->text : std::string(), App::Setting(online::kAwardSalt));
    if (!online::IsWebAddress(server, true) || hash.size() != 60) {
      // A configuration fault (reported at start as well): nothing is sent, never in the clear.
      if (loadingPanel) loadingPanel->SetActive(false);
      ReportRequestError(!online::IsWebAddress(server, true) ? "the award server is not an https address"
                                                             : "the password could not be hashed");
      co_return;
    }
    currentForm = {{"username", loginUsername ? loginUsername->text : std::string()},
                   {"password", hash},
                   {"awards", AwardsFor(SettingsStore::GetInt(stored::kHighScore))},
                   {"token", App::Setting(online::kAwardFormToken)}};
    std::string url = server;
    while (!url.empty() && url.back() == '/') url.pop_back();
    // This attempt holds the only owning reference: it is released however the attempt ends.
    request = Web::PostForm(url + online::kClaimPath, currentForm);
    currentForm.clear();
    currentWebRequest = request;
    ++requestSerial_;
    co_await WaitForRequest(request);

    if (request->Succeeded()) {
      if (loadingPanel) loadingPanel->SetActive(false);
      retries = 0;
      ActOnReply(request->Text());
      co_return;
    }
    if (retries > kMaxRetries) break;
    ++retries;
    if (loadingPanel) loadingPanel->SetActive(true);
    if (loadingState) loadingState->text = kRetrying;
    request.reset();
    co_await WaitSeconds(kRetryPause);
  }
  if (loadingPanel) loadingPanel->SetActive(false);
  // A second chain's newer request is the one reported, as long as it is still held.
  std::shared_ptr<WebRequest> latest = currentWebRequest.lock();
  ReportRequestError((latest ? latest : request)->Error());
}

// Fixed replies are compared as a whole. The wrong-password reply carries a count, so it is
// searched for within the body instead.
void AwardGiver::ActOnReply(const std::string& body) {
  const std::string support = Support();
  if (body == online::kReplyPageNotFound) {
    ShowError("An unexpected error has occured! Please update your game or contact the developer at " + support);
  } else if (body == online::kReplyNoSuchUser) {
    ShowError("Username does not exist! Try again or make a new account in the destination game.");
  } else if (body == online::kReplyPassLocked) {
    ShowError("You've entered your password wrong too many times! Please try again later.");
  } else if (body == online::kReplyBanned) {
    ShowError("Your account is banned! Try to login in the destination game to find out the reason.");
  } else if (body == online::kReplySuccess) {
    if (successPanel) successPanel->SetActive(true);
  } else if (body.find(online::kReplyWrongPassword) != std::string::npos) {
    // The count of failed tries follows the first colon; without a readable count, nothing.
    const std::size_t colon = body.find(':');
    if (colon == std::string::npos) return;
    const std::size_t next = body.find(':', colon + 1);
    int n = 0;
    if (!ParseWhole(body.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1), n))
      return;
    // Counts down from eight tries: 3 failed tries leave 5, and 7 leave 1, which gets the singular
    // wording.
    const int r = 8 - n;
    ShowError("Password is wrong! " + std::to_string(r) + (n == 7 ? " try left! Be careful!" : " tries left."));
  } else {
    ShowError("Failed to log in due to an unknown error! Please contact the developer at " + support);
    App::Log("Error: " + body);
  }
}

// The texts are matched exactly. Attempt's own configuration faults match none of them, so the
// player sees the general message and the reason goes to the log.
void AwardGiver::ReportRequestError(const std::string& error) {
  if (error == "500 Internal Server Error") {
    ShowError("There was an error from the server-side! Please contact the developer about this at " + Support());
  } else if (error == "Cannot connect to destination host" || error == "Cannot resolve destination host") {
    ShowError("There was a network error while connecting to Tolvane servers. Please check your internet connection to " +
              App::Setting(online::kSiteAddress));
  } else {
    ShowError("Failed to communicate with Tolvane servers due to an unknown error! Try again with any VPN. If it "
              "didn't work, please contact the developer at " + Support());
    App::Log("Error: " + error);
  }
}

}  // namespace zk
