// Typing into the focused text field: a click gives the focus, typed text is appended within the
// limit, "backspace" deletes a whole character, "enter" ends the edit and calls its bindings;
// what goes into a field is no game input until its key is released.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/headless/input_script.h"
#include "platform/platform.h"
#include "tests/support/fixture.h"

namespace zk {
namespace {

// Writes down, frame by frame, what the game hears of "Submit", the "w" key and any key.
class Listener : public Script {
  ZK_SCRIPT(Listener)
 public:
  std::string heard;
  std::vector<std::string> escapes;
  void Update() override {
    if (Input::ButtonDown("Submit")) heard += "D";
    if (Input::Button("Submit")) heard += "H";
    if (Input::ButtonUp("Submit")) heard += "U";
    if (Input::KeyDown("w") || Input::Key("w")) heard += "w";
    if (Input::Axis("Vertical") != 0) heard += "v";
    if (Input::KeyDown("escape")) escapes.push_back(heard);
    if (Input::Button("Cancel")) heard += "C";
    heard += '.';
  }
};
ZK_REGISTER_SCRIPT(Listener)

struct Typing {
  std::shared_ptr<engine::InputScript> script = std::make_shared<engine::InputScript>();
  std::unique_ptr<engine::World> world;
  InputField* name = nullptr;
  InputField* other = nullptr;
  test::MessageRecorder* receiver = nullptr;

  explicit Typing(const std::string& lines) {
    std::string error;
    EXPECT_TRUE(script->Parse(lines, 1.0 / 60, error)) << error;
    engine::Devices devices;
    devices.input = script;
    world = std::make_unique<engine::World>(engine::WorldConfig{}, devices);
    SceneObject* r = world->CreateObject("Receiver");
    receiver = world->AddComponent<test::MessageRecorder>(*r);
    name = world->AddComponent<InputField>(*world->CreateObject("Name"));
    name->characterLimit = 6;
    name->onEndEdit.push_back({Ref<SceneObject>(r), "Ended", {}});
    other = world->AddComponent<InputField>(*world->CreateObject("Other"));
    listener = world->AddComponent<Listener>(*r);
  }
  Listener* listener = nullptr;
  void Run(int frames) { world->StepFrames(frames); }
};

TEST(TextEntry, TypingGoesToTheFocusedFieldOnly) {
  Typing t("0 type lost\n1 click Name\n2 type h\xC3\xA9\n3 keytap backspace\n4 type llo\n");
  t.Run(6);
  EXPECT_EQ(t.name->text, "hllo") << "nothing before the focus; backspace took the two-byte character";
  EXPECT_TRUE(t.name->focused);
  EXPECT_EQ(t.other->text, "");
}

TEST(TextEntry, TheLimitStopsTypingAndEnterEndsTheEdit) {
  Typing t("0 click Name\n1 type abcdefgh\n2 keytap enter\n4 type more\n5 click Other\n6 type x\n");
  t.Run(8);
  EXPECT_EQ(t.name->text, "abcdef");
  EXPECT_FALSE(t.name->focused);
  EXPECT_EQ(t.receiver->Count("Ended"), 1);
  EXPECT_EQ(t.other->text, "x") << "a click on another field moves the focus there";
}

// The limit counts characters, a character is never cut in two, and bytes that begin no
// character (from a script, a broken keyboard layout) are no text at all.
TEST(TextEntry, TheLimitCountsWholeCharactersAndOnlyWellFormedOnesGoIn) {
  struct Case {
    const char* what;
    std::string typed;
    int limit;
    std::string kept;
  };
  const Case cases[] = {
      {"a two-byte letter fills the third place", "aa\xC3\xA9", 3, "aa\xC3\xA9"},
      {"the fourth letter does not fit", "aaa\xC3\xA9", 3, "aaa"},
      {"a four-byte sign is one character", "\xF0\x9F\x98\x80xyz", 3, "\xF0\x9F\x98\x80xy"},
      {"a cut sequence is dropped", "a\xC3", 6, "a"},
      {"stray and impossible bytes are dropped", "\xFF\xFEx\x80y", 6, "xy"},
      {"an overlong slash is no slash", "\xC0\xAF/", 6, "/"},
      {"a surrogate is no character", "\xED\xA0\x80ok", 6, "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Typing t("0 click Name\n");
    t.name->characterLimit = c.limit;
    t.Run(1);
    t.name->Type(c.typed, false, false);
    EXPECT_EQ(t.name->text, c.kept);
  }
}

TEST(TextEntry, ADisabledFieldTakesNoFocus) {
  Typing t("0 click Name\n1 type abc\n");
  t.name->SetEnabled(false);
  t.Run(3);
  EXPECT_FALSE(t.name->focused);
  EXPECT_EQ(t.name->text, "");
}

TEST(TextEntry, KeysPressedIntoAFieldAreNotHeardByTheGameUntilReleased) {
  // Frame 1: Enter (key and button) ends the edit; its hold and release after the focus is gone
  // still belong to the field. Frame 5: the same button, pressed in play, is heard whole.
  Typing t("0 click Name\n0 keydown w\n0 axis Vertical 1\n1 keydown enter\n1 press Submit\n"
           "1 axis Vertical 0\n3 keyup enter\n3 release Submit\n3 keyup w\n"
           "5 press Submit\n6 release Submit\n");
  t.Run(8);
  EXPECT_FALSE(t.name->focused);
  EXPECT_EQ(t.receiver->Count("Ended"), 1);
  EXPECT_EQ(t.listener->heard, "....." "DH." "U." ".") << "frames 0-4 silent, then down+held, up";
}

TEST(TextEntry, EscapeLeavesTheFieldAndOnlyTheNextEscapeReachesTheGame) {
  Typing t("0 click Name\n1 type ab\n2 keydown escape\n2 press Cancel\n3 keyup escape\n3 release Cancel\n"
           "4 type cd\n5 keytap escape\n");
  t.Run(7);
  EXPECT_FALSE(t.name->focused);
  EXPECT_EQ(t.name->text, "ab") << "kept as typed; nothing typed after leaving";
  EXPECT_EQ(t.receiver->Count("Ended"), 0) << "leaving is no end of the edit";
  EXPECT_EQ(t.listener->escapes.size(), 1u) << "the first Escape left the field; the second is the game's";
  EXPECT_EQ(t.listener->heard.find('C'), std::string::npos) << "nor did the Cancel pressed with it";
}

TEST(TextEntry, AButtonHeldBeforeTheFocusKeepsReachingTheGame) {
  // Only presses that begin while a field has the keyboard are its own.
  Typing t("0 press Submit\n1 click Name\n2 release Submit\n");
  t.Run(3);
  EXPECT_EQ(t.listener->heard, "DH.H.U.");
}

}  // namespace
}  // namespace zk
