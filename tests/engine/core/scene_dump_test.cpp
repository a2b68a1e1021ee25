// The dump: what each widget shows, sounds, animators and videos, the world's clock and
// cursor, objects by path; the same state gives the same text.
#include <gtest/gtest.h>

#include "engine/core/scene_dump.h"
#include "tests/support/fixture.h"

namespace zk::test {
namespace {

using nlohmann::json;

// Returns the first object with this path, or null if there is none. The pointer leads into dump,
// so the parsed document must outlive it. Where siblings share a name and so a path, the later
// ones cannot be reached this way.
const json* Find(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// A text that is no UTF-8 (a document from the network, bytes from a script) is dumped with its
// faulty bytes replaced; a password shows one star per character, as on screen.
TEST(SceneDump, ATextThatIsNoUtf8IsWrittenWithItsFaultyBytesReplaced) {
  Fixture f;
  auto* text = f.Add<Text>(f.Object("Line"));
  // The byte C3 opens a two-byte UTF-8 character, and here nothing follows it.
  text->text = "aa\xC3";
  auto* field = f.Add<InputField>(f.Object("Password"));
  // Seven bytes but three characters: "p", one of two bytes and one of four. Counting bytes would
  // give seven stars where three are expected.
  field->text = "p\xC3\xA9\xF0\x9F\x98\x80";
  field->password = true;
  f.Step();
  std::string dumped;
  // The JSON library by default throws when it writes a string that is no UTF-8, so the faulty
  // bytes have to be replaced before or while the text is written.
  ASSERT_NO_THROW(dumped = DumpWorld(f.World()));
  const json dump = json::parse(dumped);
  // EF BF BD is U+FFFD, the Unicode replacement character, in UTF-8. The two good letters before
  // the faulty byte are kept.
  EXPECT_EQ((*Find(dump, "Line"))["widgets"][0]["text"], "aa\xEF\xBF\xBD");
  EXPECT_EQ((*Find(dump, "Password"))["widgets"][0]["text"], "***");
}

TEST(SceneDump, ShowsWhatEveryWidgetShows) {
  Fixture f;
  SceneObject* canvas = f.Object("Canvas");
  SceneObject* panel = f.Object("Panel", canvas);
  auto* text = f.Add<Text>(f.Object("Title", panel));
  text->text = "Paused";
  text->color = Color{1, 0.5f, 0, 1};
  auto* button = f.Add<Button>(f.Object("Resume", panel));
  button->interactable = false;
  auto* slider = f.Add<Slider>(f.Object("Health", canvas));
  slider->value = 0.25f;
  auto* toggle = f.Add<Toggle>(f.Object("Music", panel));
  toggle->isOn = true;
  auto* field = f.Add<InputField>(f.Object("Password", panel));
  field->text = "secret";
  field->password = true;
  auto* name = f.Add<InputField>(f.Object("Name", panel));
  name->text = "Kim";
  auto* image = f.Add<Image>(f.Object("Icon", canvas));
  image->sprite = TextureRef{"textures/icon.png"};
  // Hides the parent only. Title stays active itself, so its "visible" can become false only if
  // the dump takes the ancestors into account. Health hangs directly on the canvas and stays
  // visible.
  panel->SetActive(false);
  f.Step();

  const json d = json::parse(engine::DumpWorld(f.World()));
  // Takes the first widget, as each object asked for here has just one. A missing path is reported
  // and gives a null value, so the checks that follow fail with a message instead of following a
  // null pointer.
  auto widget = [&](const std::string& path) {
    const json* o = Find(d, path);
    EXPECT_NE(o, nullptr) << path;
    return o ? (*o)["widgets"][0] : json();
  };
  EXPECT_EQ(widget("Canvas/Panel/Title")["text"], "Paused");
  EXPECT_EQ(widget("Canvas/Panel/Title")["color"], json::array({1.0, 0.5, 0.0, 1.0}));
  EXPECT_EQ(widget("Canvas/Panel/Title")["visible"], false) << "its panel is hidden";
  EXPECT_EQ(widget("Canvas/Panel/Resume")["kind"], "Button");
  EXPECT_EQ(widget("Canvas/Panel/Resume")["interactable"], false);
  // 0.25 has an exact binary form, as has the 0.5 in the colour above, so comparing with equality
  // is sound even though the widgets hold floats.
  EXPECT_EQ(widget("Canvas/Health")["value"], 0.25);
  EXPECT_EQ(widget("Canvas/Health")["visible"], true);
  EXPECT_EQ(widget("Canvas/Panel/Music")["value"], true);
  EXPECT_EQ(widget("Canvas/Panel/Password")["text"], "******") << "shown as on screen";
  EXPECT_EQ(widget("Canvas/Panel/Name")["value"], "Kim");
  EXPECT_EQ(widget("Canvas/Icon")["picture"], "textures/icon.png");
  // Searches the whole text and not one field, so the password may not appear under any other key
  // either.
  EXPECT_EQ(engine::DumpWorld(f.World()).find("secret"), std::string::npos);
  EXPECT_EQ((*Find(d, "Canvas/Panel"))["parent"], "Canvas");
  EXPECT_TRUE((*Find(d, "Canvas"))["parent"].is_null());
}

TEST(SceneDump, ShowsSoundsAnimatorsVideosTheClockAndTheCursor) {
  Fixture f;
  SceneObject* o = f.Object("Speaker", nullptr, Vec3(1, 2, 3));
  o->SetLocalEulerAngles(Vec3(0, 90, 0));
  o->SetLocalScale(Vec3(2));
  auto* music = f.Add<AudioSource>(o);
  music->SetClip(ClipRef{"sounds/music.wav"});
  music->SetLoop(true);
  music->Play();
  auto* animator = f.Add<Animator>(o);
  animator->SetTrigger("Oof");
  animator->SetBool("HasGun", true);
  auto* video = f.Add<VideoPlayer>(o);
  video->SetFile("intro.mp4");
  video->Play();
  // Stops game time but not the frame count: after the three steps below, "frame" is 3 although
  // "timeScale" is 0.
  Time::SetTimeScale(0);
  Cursor::SetLocked(true);
  Cursor::SetVisible(false);
  f.Step(3);

  const json d = json::parse(engine::DumpWorld(f.World()));
  EXPECT_EQ(d["timeScale"], 0.0);
  EXPECT_EQ(d["frame"], 3);
  EXPECT_EQ(d["cursor"], json({{"locked", true}, {"visible", false}}));
  const json& s = *Find(d, "Speaker");
  EXPECT_EQ(s["localRotation"], json::array({0.0, 90.0, 0.0}));
  EXPECT_EQ(s["localScale"], json::array({2.0, 2.0, 2.0}));
  EXPECT_EQ(s["sounds"][0]["clip"], "sounds/music.wav");
  EXPECT_EQ(s["sounds"][0]["playing"], true);
  EXPECT_EQ(s["sounds"][0]["looping"], true);
  // The trigger was set once and is still listed after three frames. Its count is kept under a
  // separate key.
  EXPECT_EQ(s["animators"][0]["triggers"], json::array({"Oof"}));
  EXPECT_EQ(s["animators"][0]["bools"]["HasGun"], true);
  EXPECT_EQ(s["animators"][0]["triggerCounts"]["Oof"], 1);
  EXPECT_EQ(s["videos"][0]["file"], "intro.mp4");
  EXPECT_EQ(s["videos"][0]["playing"], true);
  // No Step follows, so the second dump must read the sound's state at the moment it is written.
  music->Stop();
  const json after = json::parse(engine::DumpWorld(f.World()));
  EXPECT_EQ((*Find(after, "Speaker"))["sounds"][0]["playing"], false);
}

TEST(SceneDump, ObjectsComeByPathAndTheTextIsStable) {
  Fixture f;
  // Made first but expected last, so the order cannot come from creation.
  f.Object("Zed");
  SceneObject* a = f.Object("Alpha");
  f.Object("Child", a);
  // Two siblings with the same path on purpose: both must be listed, and their order must not vary
  // between two dumps of one state.
  f.Object("Child", a);
  const std::string first = engine::DumpWorld(f.World());
  EXPECT_EQ(first, engine::DumpWorld(f.World()));
  const json d = json::parse(first);
  std::vector<std::string> paths;
  for (const json& o : d["objects"]) paths.push_back(o["path"]);
  EXPECT_EQ(paths, (std::vector<std::string>{"Alpha", "Alpha/Child", "Alpha/Child", "Zed"}));
}

}  // namespace
}  // namespace zk::test
