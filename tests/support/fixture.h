// Test fixture: a headless world built in a few lines, input set by the test, a recording
// Script for messages, and the recording devices at hand.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/headless/headless_devices.h"
#include "tests/support/fake_game_service.h"
#include "platform/platform.h"

namespace zk::test {

// Input set by the test for the next frames: Press/Release go down/up in the next Step.
class TestInput : public engine::InputSource {
 public:
  engine::InputFrame Sample(long long frame) override;
  void Press(const std::string& button) { pressNext_.insert(button); }
  void Release(const std::string& button) { releaseNext_.insert(button); }
  void KeyDown(const std::string& key) { keyDownNext_.insert(key); }
  void KeyUp(const std::string& key) { keyUpNext_.insert(key); }
  void SetAxis(const std::string& axis, float v) { axes_[axis] = v; }

 private:
  std::set<std::string> pressNext_, releaseNext_, keyDownNext_, keyUpNext_;
  std::set<std::string> held_, keysHeld_;
  std::map<std::string, float> axes_;
};

// Answers every message of the game's catalogue and keeps what arrived.
class MessageRecorder : public Script {
  ZK_SCRIPT(MessageRecorder)
 public:
  struct Received {
    std::string name;
    double value;  // 0 for messages without an argument
  };
  std::vector<Received> received;
  int Count(const std::string& name) const;
  double Sum(const std::string& name) const;
  void Describe(Describer& d) override;

 private:
  void Hit(float v) { received.push_back({"Hit", v}); }
  void Hit2(float v) { received.push_back({"Hit2", v}); }
  void Heal(int v) { received.push_back({"Heal", double(v)}); }
  void Resupply(int v) { received.push_back({"Resupply", double(v)}); }
  void HasAGun() { received.push_back({"HasAGun", 0}); }
  void AddKey(int v) { received.push_back({"AddKey", double(v)}); }
  void SetAchievement(int v) { received.push_back({"SetAchievement", double(v)}); }
  void Walking() { received.push_back({"Walking", 0}); }
  void FIGHT() { received.push_back({"FIGHT", 0}); }
  void Ended() { received.push_back({"Ended", 0}); }
  void ACTION() { received.push_back({"ACTION", 0}); }
};

struct FixtureOptions {
  unsigned long long seed = 1;
  RuntimePlatform platform = RuntimePlatform::Desktop;
  std::string assetsDir = ZARNIK_ASSETS_DIR;
  std::string dataDir;  // empty: a fresh folder of the fixture's own, removed with it
  std::shared_ptr<engine::WebDevice> web;          // empty: no network
  std::shared_ptr<engine::PasswordHasher> hasher;  // empty: the headless one (no hash)
  std::shared_ptr<engine::VideoDevice> video;      // empty: the headless one (lengths from the files)
  std::map<std::string, std::string> settings;     // configured settings (server addresses)
  std::string version = "1.0.0";
};

class Fixture {
 public:
  explicit Fixture(FixtureOptions options = {});
  ~Fixture();

  engine::World& World() { return *world_; }
  engine::FakeGameService& Service() { return *service_; }
  engine::RecordingAudio& Audio() { return *audio_; }
  engine::RecordingRender& Render() { return *render_; }
  engine::MemorySettingsBackend& StoreFile() { return *store_; }
  TestInput& Input() { return *input_; }

  SceneObject* Object(const std::string& name, SceneObject* parent = nullptr, Vec3 position = Vec3(0));
  template <class T>
  T* Add(SceneObject* o) {
    return world_->AddComponent<T>(*o);
  }
  // Builds objects from a JSON description in the scene-file format ({"objects": [...]} or one object).
  std::vector<SceneObject*> Build(const nlohmann::json& doc);

  void Step(int frames = 1, double dt = 1.0 / 60.0) { world_->StepFrames(frames, dt); }
  void StepSeconds(double seconds, double dt = 1.0 / 60.0) { world_->StepSeconds(seconds, dt); }

  // An error line (one beginning "Error: ", such as a message nobody answers) fails the test
  // when the fixture ends, unless the test declared it expected: any error line containing
  // `text` is then allowed. A misspelt message name is caught so, which no compiler can.
  void ExpectError(const std::string& text) { expectedErrors_.push_back(text); }
  // The error lines so far that were not declared expected.
  std::vector<std::string> UnexpectedErrors() const;

  // True when the game handed exactly this address to the browser.
  bool Opened(const std::string& address) const;

  // Lines of the log that contain `text`.
  int LogCount(const std::string& text) const;
  bool Logged(const std::string& text) const { return LogCount(text) > 0; }
  int NoticeCount(const std::string& text) const;

 private:
  std::shared_ptr<engine::FakeGameService> service_;
  std::shared_ptr<engine::RecordingAudio> audio_;
  std::shared_ptr<engine::RecordingRender> render_;
  std::shared_ptr<engine::MemorySettingsBackend> store_;
  std::shared_ptr<TestInput> input_;
  std::unique_ptr<engine::World> world_;
  std::string ownRoot_;  // the fixture's own folder, when it made one
  std::shared_ptr<std::vector<std::string>> errors_ = std::make_shared<std::vector<std::string>>();
  std::vector<std::string> expectedErrors_;
  std::shared_ptr<std::vector<std::string>> opened_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace zk::test
