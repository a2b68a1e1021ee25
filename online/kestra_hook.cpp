// The news panel: seven documents fetched in turn, the scrolling highlight, show/hide, links.
#include "online/kestra_hook.h"

#include "vocabulary/online_settings.h"

namespace zk {

// Fills a news panel from remote documents and scrolls its highlight line. Start launches Fetch,
// which requests the documents one after another and puts each result in its place, so the panel
// fills up gradually; LateUpdate moves the highlight independently of that progress. The link text
// Fetch stores is what LoadLink later opens. A failed request destroys the whole object, including
// what was already filled in.
ZK_REGISTER_SCRIPT(Kestra_Hook)

namespace {
constexpr float kScrollSpeed = 150;  // reference pixels per second, leftwards
constexpr float kWrap = 1500;        // leaves at -1500, comes back at +1500

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n\f\v";
  const std::size_t b = s.find_first_not_of(blanks);
  // An all-blank string ends here, since substr would throw on npos; otherwise " a b\n" has its
  // bounds at 1 and 3 and yields the three characters "a b".
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}
}  // namespace

void Kestra_Hook::Describe(Describer& d) {
  d.PerScene("myAnimator", myAnimator);
  d.PerScene("loadingPanel", loadingPanel);
  d.PerScene("Highlight", Highlight);
  d.PerScene("News", News);
  d.PerScene("NewsLinkTitle", NewsLinkTitle);
  d.PerScene("LatestUpdateDate", LatestUpdateDate);
  d.PerScene("LatestVersion", LatestVersion);
  d.PerScene("ThisVersion", ThisVersion);
  d.PerScene("NewsPic", NewsPic);
  d.Runtime("show", show);
  d.Runtime("link", link);
  d.Runtime("TextPos", TextPos);
  d.Op("SwapHide", &Kestra_Hook::SwapHide);
  d.Op("LoadLink", &Kestra_Hook::LoadLink);
  d.Op("LoadURL", &Kestra_Hook::LoadURL);
}

void Kestra_Hook::Start() { StartRoutine(Fetch()); }

Routine Kestra_Hook::Fetch() {
  for (int doc = 0; doc < 7; ++doc) {
    // The index ties the order of kNewsDocuments to the cases below: reordering one without the
    // other puts text in the wrong label.
    const std::string address = App::Setting(online::kNewsDocuments[doc]);
    // Held here only: destroying the panel ends this Routine and lets the request go.
    std::shared_ptr<WebRequest> request = doc == 6 ? Web::GetTexture(address) : Web::Get(address);
    co_await WaitForRequest(request);
    if (!request->Succeeded()) {
      Destroy(&Object());
      co_return;
    }
    const std::string& body = request->Text();  // as received: no trimming
    switch (doc) {
      case 0: if (Highlight) Highlight->text = body; break;
      case 1: if (News) News->text = body; break;
      case 2: if (NewsLinkTitle) NewsLinkTitle->text = body; break;
      case 3: link = body; break;
      case 4: if (LatestUpdateDate) LatestUpdateDate->text = body; break;
      case 5:
        if (LatestVersion) LatestVersion->text = body;
        if (ThisVersion) ThisVersion->text = "This Version: " + App::Version();
        break;
      case 6: if (NewsPic) NewsPic->texture = request->Texture(); break;
    }
  }
}

void Kestra_Hook::LateUpdate() {
  // Scaled by frame time, the first run from 0 to -1500 takes about 10 seconds and each later one
  // from 1500 about 20.
  if (TextPos.x > -kWrap) {
    TextPos.x -= kScrollSpeed * static_cast<float>(Time::DeltaTime());
  } else {
    TextPos.x = kWrap;
  }
  if (!Highlight) return;
  SceneObject& line = Highlight->Object();
  line.SetLocalPosition(TextPos);
  // On screen a widget sits where its rectangle's offset puts it.
  if (UIRect* rect = line.GetComponent<UIRect>()) rect->offset = Vec2(TextPos.x, TextPos.y);
}

void Kestra_Hook::SwapHide() {
  // Sends the value first and flips it afterwards, so from the initial state the first call sends
  // false and the second true.
  if (myAnimator) myAnimator->SetBool("show", show);
  show = !show;
}

void Kestra_Hook::LoadLink() { App::OpenURL(Trim(link)); }

void Kestra_Hook::LoadURL(const std::string& address) {
  if (link.size() <= 1) return;
  if (loadingPanel) loadingPanel->SetActive(true);
  // A name with no configured value falls through to being opened as an address itself.
  const std::string configured = App::Setting(address);
  App::OpenURL(configured.empty() ? address : configured);
  if (loadingPanel) loadingPanel->SetActive(false);
}

}  // namespace zk
