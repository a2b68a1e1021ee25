// The news panel against a loopback HTTPS server serving the seven news documents.
#include <gtest/gtest.h>

#include <atomic>

#include "online/kestra_hook.h"
#include "engine/core/runtime_textures.h"
#include "tests/support/online_rig.h"

namespace zk {
namespace {

using test::HttpReply;
using test::HttpRequest;

// Runs the news panel's hook against a local server and checks what it shows, fetches and opens.
// The hook asks for seven numbered documents one after another, filling the texts, the link and
// finally the picture, and the first failure takes the whole panel away. NewsPanel builds and
// wires a panel by hand, while the last test fills the template the menus use; both can be served
// by Document, which picks its answer from the number in the path. Tests step the rig until the
// picture has a texture or the panel is gone.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// The documents as the maker's server would serve them (texts with their blanks kept).
const char* kDocs[6] = {"  Big update out now!  ", "New rooms\nand a new boss.\n", "Read more ",
                        "  https://www.tolvane.invalid/news/42 \n", "24.12.2026", "2.4.0\n"};

// The plain pointers are good only while the scene keeps the objects. Tests that expect the panel
// to be removed hold a Ref, which turns empty when its object goes.
struct NewsPanel {
  test::OnlineRig rig;
  Kestra_Hook* hook = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* loading = nullptr;
  Text *highlight, *news, *title, *date, *latest, *thisVersion;
  RawImage* pic = nullptr;
  Animator* animator = nullptr;

  explicit NewsPanel(test::HttpsServer::Handler handler) : rig(std::move(handler)) {
    test::Fixture& fx = *rig.fx;
    loading = fx.Object("Loading");
    loading->SetActive(false);
    panel = fx.Object("NewsPanel");
    animator = fx.Add<Animator>(panel);
    // The highlight gets a UIRect besides its Text, because the scroll test also reads the offset
    // there.
    SceneObject* line = fx.Object("Highlight", panel);
    fx.Add<UIRect>(line);
    highlight = fx.Add<Text>(line);
    news = fx.Add<Text>(fx.Object("News", panel));
    title = fx.Add<Text>(fx.Object("NewsLinkTitle", panel));
    date = fx.Add<Text>(fx.Object("LatestUpdateDate", panel));
    latest = fx.Add<Text>(fx.Object("LatestVersion", panel));
    thisVersion = fx.Add<Text>(fx.Object("ThisVersion", panel));
    pic = fx.Add<RawImage>(fx.Object("NewsPic", panel));
    // A marker in every text field tells a field the hook never wrote from one it did.
    for (Text* t : {highlight, news, title, date, latest, thisVersion}) t->text = "(scene text)";
    // All the hook's fields are set before the first step, so its first frame already finds them
    // wired.
    hook = fx.Add<Kestra_Hook>(panel);
    hook->myAnimator = animator;
    hook->loadingPanel = loading;
    hook->Highlight = highlight;
    hook->News = news;
    hook->NewsLinkTitle = title;
    hook->LatestUpdateDate = date;
    hook->LatestVersion = latest;
    hook->ThisVersion = thisVersion;
    hook->NewsPic = pic;
  }
};

// Documents count from 1, so the default failAt of 0 matches none of them. Number 7 is the picture
// and the others index kDocs one lower: "/news/4" gives kDocs[3], the link. The path must carry a
// number after the prefix, since std::stoi throws without one.
HttpReply Document(const HttpRequest& req, int failAt = 0) {
  const std::string prefix = "/news/";
  const int n = std::stoi(req.path.substr(prefix.size()));
  if (n == failAt) return {404, "gone"};
  if (n == 7) return {200, kPng};
  return {200, kDocs[n - 1]};
}

TEST(Kestra_Hook, TheSevenDocumentsFillThePanelAsReceived) {
  NewsPanel p([](const HttpRequest& r) { return Document(r); });
  Ref<SceneObject> panel = p.panel;
  // The picture is the last document, so its texture id means that the six before it have been
  // handled.
  ASSERT_TRUE(p.rig.StepUntil([&] { return p.pic->texture.runtimeId != 0; }));
  const auto requests = p.rig.server->Requests();
  // Fatal, because the loop below indexes seven entries.
  ASSERT_EQ(requests.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(requests[i].method, "GET");
    EXPECT_EQ(requests[i].path, "/news/" + std::to_string(i + 1)) << "fetched one after another, in order";
  }
  EXPECT_EQ(p.highlight->text, kDocs[0]);
  EXPECT_EQ(p.news->text, kDocs[1]);
  EXPECT_EQ(p.title->text, kDocs[2]);
  EXPECT_EQ(p.hook->link, kDocs[3]) << "the link is kept untrimmed";
  EXPECT_EQ(p.date->text, kDocs[4]);
  EXPECT_EQ(p.latest->text, kDocs[5]);
  EXPECT_EQ(p.thisVersion->text, "This Version: 2.3.1");
  // The texture id leads back to the stored bytes, which must equal what was served, zeros
  // included.
  auto bytes = engine::RuntimeTextures::Find(p.pic->texture.runtimeId);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, kPng);
  p.rig.fx->Step(3);
  EXPECT_TRUE(panel) << "the panel stays when every document arrived";
}

TEST(Kestra_Hook, TheFirstFailureRemovesThePanel) {
  // The failures fall on the first document, the link, the latest version and the picture,
  // covering the start, the middle and both sides of the point where the version text is written.
  for (int failAt : {1, 4, 6, 7}) {
    SCOPED_TRACE(failAt);
    NewsPanel p([failAt](const HttpRequest& r) { return Document(r, failAt); });
    Ref<SceneObject> panel = p.panel;
    Ref<Text> thisVersion = p.thisVersion, highlight = p.highlight;
    std::string highlightSeen, versionSeen;
    // The texts are copied on every poll because they vanish with the panel; the last copies show
    // how far the filling got.
    ASSERT_TRUE(p.rig.StepUntil([&] {
      if (highlight) highlightSeen = highlight->text;
      if (thisVersion) versionSeen = thisVersion->text;
      return !panel;
    }));
    p.rig.fx->Step(3);
    // Requests stop at the failing one: failAt 4 gives exactly four.
    EXPECT_EQ(p.rig.server->RequestCount(), static_cast<std::size_t>(failAt)) << "no document after the failed one";
    EXPECT_EQ(highlightSeen, failAt > 1 ? kDocs[0] : "(scene text)");
    // This version's text appears only after document 6 has arrived, so a failure at 6 leaves the
    // marker and a failure at 7 does not.
    EXPECT_EQ(versionSeen, failAt > 6 ? "This Version: 2.3.1" : "(scene text)");
  }
}

TEST(Kestra_Hook, WithoutANetworkThePanelGoesAtTheFirstFetch) {
  test::Fixture fx;  // no network at all
  SceneObject* panel = fx.Object("NewsPanel");
  fx.Add<Kestra_Hook>(panel);
  Ref<SceneObject> ref = panel;
  fx.Step(3);
  EXPECT_FALSE(ref);
}

TEST(Kestra_Hook, TheHighlightScrollsLeftAndWraps) {
  NewsPanel p([](const HttpRequest&) { return HttpReply{200, "", {}, 1000}; });
  EXPECT_EQ(p.hook->TextPos, Vec3(0, -25, 0));
  // One step of 0.1 s at 150 units per second moves x from 0 to -15.
  p.rig.fx->Step(1, 0.1);
  EXPECT_FLOAT_EQ(p.hook->TextPos.x, -15.0f) << "150 units per second, from the first frame";
  EXPECT_EQ(p.highlight->Object().LocalPosition(), p.hook->TextPos);
  EXPECT_FLOAT_EQ(p.highlight->Object().GetComponent<UIRect>()->offset.x, -15.0f);
  struct Case {
    const char* name;
    float before, after;
  };
  // The end is tested before the move. At -1500 or beyond, x jumps to 1500 with no step added,
  // while -1499.5 still moves by 15 and ends at -1514.5, past the end until the next frame.
  const Case cases[] = {
      {"at the left end: back to the right", -1500.0f, 1500.0f},
      {"just inside the left end: on by a step", -1499.5f, -1514.5f},
      {"past the left end: back to the right", -1600.0f, 1500.0f},
      {"at the right end: on by a step", 1500.0f, 1485.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.hook->TextPos.x = c.before;
    p.rig.fx->Step(1, 0.1);
    EXPECT_FLOAT_EQ(p.hook->TextPos.x, c.after);
    EXPECT_FLOAT_EQ(p.hook->TextPos.y, -25.0f);
    EXPECT_EQ(p.highlight->Object().LocalPosition(), p.hook->TextPos);
  }
}

TEST(Kestra_Hook, SwapHideAlternatesStartingWithFalse) {
  NewsPanel p([](const HttpRequest& r) { return Document(r); });
  // Set to true first, so that the false written by the first call is a visible change.
  p.animator->SetBool("show", true);
  const bool expected[] = {false, true, false, true};
  for (bool e : expected) {
    p.hook->SwapHide();
    EXPECT_EQ(p.animator->GetBool("show"), e);
    // The hook's own flag is already turned over after the call: it holds the value the next call
    // will write to the animator.
    EXPECT_EQ(p.hook->show, !e);
  }
}

TEST(Kestra_Hook, LinksOpenTrimmedAndAOneCharacterLinkKeepsLoadURLInert) {
  NewsPanel p([](const HttpRequest& r) { return Document(r); });
  test::Fixture& fx = *p.rig.fx;
  // No step has run yet, so no document has arrived and the link is still empty.
  p.hook->LoadLink();
  EXPECT_TRUE(fx.Logged("Not opened")) << "before the link document nothing can be opened";
  p.hook->LoadURL("siteAddress");
  EXPECT_EQ(fx.LogCount("Opening"), 0) << "LoadURL is inert while the link is empty";

  p.hook->link = "x";
  p.hook->LoadURL("siteAddress");
  EXPECT_EQ(fx.LogCount("Opening"), 0) << "a one-character link keeps LoadURL inert";
  EXPECT_FALSE(p.loading->ActiveSelf());
  // "Not opened" was already logged above, so the test compares counts; asking whether it was
  // logged would pass without a new entry.
  const int refusedBefore = fx.LogCount("Not opened");
  p.hook->LoadLink();
  EXPECT_EQ(fx.LogCount("Not opened"), refusedBefore + 1) << "LoadLink still tries the one character";

  p.hook->link = kDocs[3];
  p.hook->LoadLink();
  EXPECT_EQ(fx.LogCount("Opening www.tolvane.invalid"), 1) << "opened with its blanks trimmed";
  p.hook->LoadURL("siteAddress");
  // The log count runs on through the test, so the second opening makes it 2.
  EXPECT_EQ(fx.LogCount("Opening www.tolvane.invalid"), 2);
  EXPECT_FALSE(p.loading->ActiveSelf());
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// The news panel as the menus place it (assets/templates/Ui_NewsPanel.json).
TEST(NewsPanelTemplate, FillsFromTheServerAndTheNewsButtonHidesAndShowsIt) {
  test::OnlineRig rig([](const HttpRequest& r) { return Document(r); });
  rig.fx->Build({{"objects", {{{"template", "Ui_NewsPanel"}}}}});
  engine::World& w = rig.fx->World();
  auto text = [&](const char* name) { return w.FindByName(name)->GetComponent<Text>()->text; };
  // The objects are looked up by name on each poll, since the template creates them and the test
  // holds no pointers to them.
  ASSERT_TRUE(rig.StepUntil([&] { return w.FindByName("NewsPic")->GetComponent<RawImage>()->texture.runtimeId != 0; }));
  EXPECT_EQ(text("Highlight"), kDocs[0]);
  EXPECT_EQ(text("News"), kDocs[1]);
  EXPECT_EQ(text("NewsLinkTitle"), kDocs[2]);
  EXPECT_EQ(text("ThisVersion"), "This Version: 2.3.1");
  SceneObject* body = w.FindByName("NewsBody");
  rig.fx->Step(2);
  EXPECT_TRUE(body->ActiveSelf()) << "the panel opens shown";
  // The button is pressed twice because one press could not tell a toggle from a plain hide.
  w.FindByName("News Button")->GetComponent<Button>()->Click();
  rig.fx->Step(2);
  EXPECT_FALSE(body->ActiveSelf()) << "the first press hides it";
  w.FindByName("News Button")->GetComponent<Button>()->Click();
  rig.fx->Step(2);
  EXPECT_TRUE(body->ActiveSelf()) << "the second shows it again";
  w.FindByName("NewsLink")->GetComponent<Button>()->Click();
  EXPECT_TRUE(rig.fx->Logged("Opening www.tolvane.invalid"));
}

}  // namespace
}  // namespace zk
