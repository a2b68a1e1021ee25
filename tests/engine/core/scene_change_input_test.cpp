// Input given while the player still sees one scene must not act in the next: in the first frame
// of a scene loaded during play no click or use action lands and no press counts until it is let
// go; from the second frame on, everything acts as usual. The tester area, which sends a
// non-tester to the main menu after four seconds, is where a player met it: a click on the way
// out opened the menu's Help.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/ui_actions.h"
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk {
namespace {

// A player who clicks a control and presses "Submit" on one frame, as a window would deliver it.
class ClickOnFrame : public engine::InputSource {
 public:
  ClickOnFrame(long long frame, std::string control) : frame_(frame), control_(std::move(control)) {}
  engine::InputFrame Sample(long long frame) override {
    engine::InputFrame f;
    if (frame == frame_) f.buttonsDown = f.buttonsHeld = {"Submit"};
    if (frame > frame_ && frame < frame_ + 3) f.buttonsHeld = {"Submit"};
    if (frame == frame_ + 3) f.buttonsUp = {"Submit"};
    return f;
  }
  void RunActions(long long frame, engine::World& world) override {
    if (frame != frame_) return;
    if (SceneObject* o = world.FindByName(control_)) clicked = engine::ClickControl(world, *o);
  }
  bool clicked = false;

 private:
  long long frame_;
  std::string control_;
};

struct MenuRun {
  std::filesystem::path data;
  std::shared_ptr<ClickOnFrame> input;
  std::unique_ptr<engine::World> world;
  long long menuFrame = -1;  // the first frame of the main menu
  bool submitHeard = false;

  explicit MenuRun(long long clickFrame) {
    char tmpl[] = "/tmp/zarnik-scene-change-XXXXXX";
    data = ::mkdtemp(tmpl);
    input = std::make_shared<ClickOnFrame>(clickFrame, "Help Button");
    engine::WorldConfig cfg;
    cfg.assetsDir = ZARNIK_ASSETS_DIR;
    cfg.dataDir = data.string();
    engine::Devices devices;
    devices.input = input;
    world = std::make_unique<engine::World>(cfg, devices);
    EXPECT_TRUE(world->LoadScene("Area_51"));
    for (int i = 0; i < 8 * 60; ++i) {
      world->Step(1.0 / 60);
      const auto& down = world->InputNow().buttonsDown;
      submitHeard = submitHeard || std::find(down.begin(), down.end(), "Submit") != down.end();
      if (menuFrame < 0 && world->SceneName() == "MainMenu") menuFrame = world->FrameCount();
    }
  }
  ~MenuRun() {
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
  bool HelpShown() const {
    SceneObject* help = world->FindByName("HelpPanel");
    return help && help->ActiveSelf();
  }
};

TEST(SceneChangeInput, AClickAndAPressInTheFirstFrameOfANewSceneAreForTheSceneBefore) {
  const long long menuFrame = MenuRun(-1).menuFrame;
  ASSERT_GT(menuFrame, 4 * 60) << "the tester area lets a non-tester go after four seconds";
  struct Case {
    long long frame;
    bool acts;
  };
  for (const Case c : {Case{menuFrame, false}, Case{menuFrame + 1, true}, Case{menuFrame + 30, true}}) {
    SCOPED_TRACE(c.frame - menuFrame);
    MenuRun r(c.frame);
    ASSERT_EQ(r.menuFrame, menuFrame) << "the same run";
    EXPECT_EQ(r.input->clicked, c.acts);
    EXPECT_EQ(r.HelpShown(), c.acts);
    EXPECT_EQ(r.submitHeard, c.acts) << "a press counts only from the second frame";
  }
}

}  // namespace
}  // namespace zk
