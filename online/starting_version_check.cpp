// The version gate of the web build.
#include "online/starting_version_check.h"

#include "vocabulary/online_settings.h"

namespace zk {

// Start launches one Routine that waits, fetches a document and ends in one of three ways: failed
// request, accepted answer or refused answer. Only acceptance moves on by itself, through Load,
// which Describe also lists as an operation beside LoadURL and Exit. Each panel reference is
// tested before use, so a scene may leave it unset.
ZK_REGISTER_SCRIPT(StartingVersionCheck)

namespace {
constexpr double kQuietSeconds = 6.0;  // game time before the document is asked for
constexpr const char* kWebMenu = "MainMenuWebGL";
}  // namespace

void StartingVersionCheck::Describe(Describer& d) {
  d.PerScene("url", url);
  d.PerScene("Loading", Loading);
  d.PerScene("NetworkErrorPanel", NetworkErrorPanel);
  d.PerScene("NetworkErrorText", NetworkErrorText);
  d.PerScene("BadVersionPanel", BadVersionPanel);
  d.PerScene("LoadingPanel", LoadingPanel);
  d.Op("Load", &StartingVersionCheck::Load);
  d.Op("LoadURL", &StartingVersionCheck::LoadURL);
  d.Op("Exit", &StartingVersionCheck::Exit);
}

// The comparison is exact: "True" without the mark, or with a trailing newline, counts as a
// refusal.
bool StartingVersionCheck::IsYes(const std::string& body) { return body == "\xEF\xBB\xBFTrue"; }

void StartingVersionCheck::Start() { StartRoutine(Check()); }

Routine StartingVersionCheck::Check() {
  co_await WaitSeconds(kQuietSeconds);
  if (Loading) Loading->SetActive(true);
  // Held here only: leaving the scene ends this Routine and lets the request go with it.
  std::shared_ptr<WebRequest> request = Web::Get(url.empty() ? App::Setting(online::kVersionDocument) : url);
  co_await WaitForRequest(request);
  // Failure is tested first, so a lost connection is not reported as an outdated version.
  if (!request->Succeeded()) {
    if (NetworkErrorPanel) NetworkErrorPanel->SetActive(true);
    if (Loading) Loading->SetActive(false);
    App::Log("Network error!");
    if (NetworkErrorText) NetworkErrorText->text = request->Error();
  } else if (IsYes(request->Text())) {
    App::Log("Fine!");
    Load();
  } else {
    if (Loading) Loading->SetActive(false);
    if (BadVersionPanel) BadVersionPanel->SetActive(true);
  }
}

void StartingVersionCheck::Load() {
  if (LoadingPanel) LoadingPanel->SetActive(true);
  LoadScene(kWebMenu);
}

void StartingVersionCheck::LoadURL(const std::string& address) {
  if (LoadingPanel) LoadingPanel->SetActive(true);
  // An unset name gives an empty setting, so a plain address falls through and is opened as it
  // stands.
  const std::string configured = App::Setting(address);
  App::OpenURL(configured.empty() ? address : configured);
  // Hidden again because the game stays in this scene, unlike after Load.
  if (LoadingPanel) LoadingPanel->SetActive(false);
}

void StartingVersionCheck::Exit() {
  if (LoadingPanel) LoadingPanel->SetActive(true);
  App::Quit();
}

}  // namespace zk
