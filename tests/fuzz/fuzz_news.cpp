// Fuzz target: the web build's version document and the news panel's seven documents, on the
// test fixture's headless world with a scripted web device. The input is up to eight answers
// split by the line "~~~~": the version document, then the news documents in their order; a
// document past the last answer fails to arrive. The texts and the picture that arrive are read
// as the desktop renderer reads them (colour tags, layout, PNG decode). Whatever arrives, the gate takes one way and the panel either
// shows every document as received or has removed itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "online/kestra_hook.h"
#include "online/starting_version_check.h"
#include "backends/gles/rgba_image.h"
#include "backends/gles/rich_text.h"
#include "backends/gles/text_layout.h"
#include "engine/core/runtime_textures.h"
#include "tests/support/fixture.h"
#include "tests/support/scripted_web.h"
#include "tests/support/temp_assets.h"
#include "vocabulary/online_settings.h"
#include "tests/fuzz/max_length.h"

// Eight documents, a picture among them.
extern "C" std::size_t ZarnikFuzzMaxLength() { return 256 * 1024; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string split = "\n~~~~\n";
  std::vector<std::string> answers;
  for (std::size_t at = 0; answers.size() < 8;) {
    const std::size_t next = input.find(split, at);
    answers.push_back(input.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    at = next + split.size();
  }
  auto address = [](std::size_t i) { return "https://news.invalid/" + std::to_string(i); };

  zk::test::TempAssets noScenes;  // the way on is only asked for
  zk::test::FixtureOptions o;
  o.assetsDir = noScenes.Path();
  o.version = "2.3.1";
  o.web = std::make_shared<zk::test::ScriptedWeb>([&](zk::engine::WebDevice::Kind, const std::string& url) {
    for (std::size_t i = 0; i < answers.size(); ++i)
      if (url == address(i)) return zk::test::WebAnswer{true, 200, answers[i], ""};
    return zk::test::WebAnswer{false, 404, "", "404 Not Found"};
  });
  o.settings[zk::online::kVersionDocument] = address(0);
  for (int i = 0; i < 7; ++i) o.settings[zk::online::kNewsDocuments[i]] = address(i + 1);
  zk::test::Fixture fx(o);
  fx.ExpectError("Error: ");  // the menu asked for is missing here

  zk::SceneObject* gate = fx.Object("VersionCheck");
  auto* check = fx.Add<zk::StartingVersionCheck>(gate);
  zk::SceneObject* networkPanel = fx.Object("NetworkErrorPanel");
  zk::SceneObject* badPanel = fx.Object("BadVersionPanel");
  zk::SceneObject* loadingPanel = fx.Object("LoadingPanel");
  for (zk::SceneObject* s : {networkPanel, badPanel, loadingPanel}) s->SetActive(false);
  check->NetworkErrorPanel = networkPanel;
  check->BadVersionPanel = badPanel;
  check->LoadingPanel = loadingPanel;

  zk::SceneObject* panel = fx.Object("NewsPanel");
  zk::SceneObject* line = fx.Object("Highlight", panel);
  fx.Add<zk::UIRect>(line);
  std::vector<zk::Text*> texts;
  for (const char* name : {"Highlight", "News", "NewsLinkTitle", "LatestUpdateDate", "LatestVersion", "ThisVersion"})
    texts.push_back(fx.Add<zk::Text>(name == std::string("Highlight") ? line : fx.Object(name, panel)));
  auto* pic = fx.Add<zk::RawImage>(fx.Object("NewsPic", panel));
  auto* hook = fx.Add<zk::Kestra_Hook>(panel);
  hook->Highlight = texts[0];
  hook->News = texts[1];
  hook->NewsLinkTitle = texts[2];
  hook->LatestUpdateDate = texts[3];
  hook->LatestVersion = texts[4];
  hook->ThisVersion = texts[5];
  hook->NewsPic = pic;
  zk::Ref<zk::SceneObject> panelRef = panel;
  zk::Ref<zk::RawImage> picRef = pic;

  fx.Step(40, 0.25);  // past the gate's quiet seconds, every document answered

  if (std::getenv("ZARNIK_FUZZ_VERBOSE"))
    std::fprintf(stderr, "%zu answer(s); gate %s; panel %s\n", answers.size(),
                 loadingPanel->ActiveSelf() ? "on" : badPanel->ActiveSelf() ? "outdated" : "?", panelRef ? "kept" : "gone");
  // The gate: one way, the right one.
  const bool yes = zk::StartingVersionCheck::IsYes(answers[0]);
  if (networkPanel->ActiveSelf() || badPanel->ActiveSelf() == yes || loadingPanel->ActiveSelf() != yes) __builtin_trap();

  // The panel: gone after a missing document, otherwise every document as received.
  bool picture = answers.size() == 8;
  if (picture) {
    const std::string& b = answers[7];
    picture = b.size() >= 8 && static_cast<unsigned char>(b[0]) == 0x89 && b.compare(1, 3, "PNG") == 0;
  }
  if (static_cast<bool>(panelRef) != picture) __builtin_trap();
  if (!panelRef) return 0;
  const std::string* expected[] = {&answers[1], &answers[2], &answers[3], &answers[5], &answers[6]};
  for (int i = 0; i < 5; ++i)
    if (texts[i]->text != *expected[i]) __builtin_trap();
  if (hook->link != answers[4] || texts[5]->text != "This Version: 2.3.1") __builtin_trap();
  static zk::gles::FontAtlas fonts;  // baked once: the same for every input
  if (!fonts.IsLoaded()) fonts.LoadDefault();
  for (zk::Text* t : texts) {
    const zk::gles::RichText rich = zk::gles::ParseColourTags(t->text, glm::vec4(1));
    zk::gles::LayoutText(fonts, rich.tagged ? std::string_view(rich.plain) : t->text, {}, {0, 0, 600, 80});
  }
  const auto held = zk::engine::RuntimeTextures::Find(picRef->texture.runtimeId);
  if (!held || *held != answers[7]) __builtin_trap();
  zk::gles::RgbaImage image;
  std::string why;
  if (zk::gles::DecodeRgbaImage(*held, image, &why)) {
    if (image.width < 1 || image.height < 1 || image.width > 4096 || image.height > 4096 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
      __builtin_trap();
  } else if (why.empty()) {
    __builtin_trap();
  }
  return 0;
}
