// The test fixture.
#include "tests/support/fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/scene_loader.h"

namespace zk::test {

ZK_REGISTER_SCRIPT(MessageRecorder)

engine::InputFrame TestInput::Sample(long long) {
  // Releases are handled before presses, so a held button released and pressed again in one frame
  // reports both up and down and stays held. For a button not yet held, the release finds nothing
  // to erase and the press leaves it held; a tap therefore needs a Step between Press and Release.
  engine::InputFrame f;
  for (const auto& b : releaseNext_)
    if (held_.erase(b)) f.buttonsUp.push_back(b);
  // Only a real change of state is reported: pressing a button already held gives no second down
  // event.
  for (const auto& b : pressNext_)
    if (held_.insert(b).second) f.buttonsDown.push_back(b);
  for (const auto& k : keyUpNext_)
    if (keysHeld_.erase(k)) f.keysUp.push_back(k);
  for (const auto& k : keyDownNext_)
    if (keysHeld_.insert(k).second) f.keysDown.push_back(k);
  // Presses and releases last for one sample, while the held sets and the axes carry over until
  // the test changes them.
  pressNext_.clear();
  releaseNext_.clear();
  keyDownNext_.clear();
  keyUpNext_.clear();
  f.buttonsHeld.assign(held_.begin(), held_.end());
  f.keysHeld.assign(keysHeld_.begin(), keysHeld_.end());
  for (const auto& [a, v] : axes_) f.axes.emplace_back(a, v);
  return f;
}

int MessageRecorder::Count(const std::string& name) const {
  int n = 0;
  for (const auto& r : received) n += r.name == name;
  return n;
}

double MessageRecorder::Sum(const std::string& name) const {
  double s = 0;
  for (const auto& r : received)
    if (r.name == name) s += r.value;
  return s;
}

// Binds each message name to its handler. The handler stores the name again as its own string, and
// Count and Sum compare against that one, so a new message needs a handler and a line here with
// matching names.
void MessageRecorder::Describe(Describer& d) {
  d.Op("Hit", &MessageRecorder::Hit);
  d.Op("Hit2", &MessageRecorder::Hit2);
  d.Op("Heal", &MessageRecorder::Heal);
  d.Op("Resupply", &MessageRecorder::Resupply);
  d.Op("HasAGun", &MessageRecorder::HasAGun);
  d.Op("AddKey", &MessageRecorder::AddKey);
  d.Op("SetAchievement", &MessageRecorder::SetAchievement);
  d.Op("Walking", &MessageRecorder::Walking);
  d.Op("FIGHT", &MessageRecorder::FIGHT);
  d.Op("Ended", &MessageRecorder::Ended);
  d.Op("ACTION", &MessageRecorder::ACTION);
}

Fixture::Fixture(FixtureOptions options) {
  // The fixture keeps its own pointers to these devices, so a test can inspect and steer the same
  // objects the world uses.
  service_ = std::make_shared<engine::FakeGameService>();
  audio_ = std::make_shared<engine::RecordingAudio>();
  render_ = std::make_shared<engine::RecordingRender>();
  store_ = std::make_shared<engine::MemorySettingsBackend>();
  input_ = std::make_shared<TestInput>();
  engine::WorldConfig cfg;
  cfg.assetsDir = options.assetsDir;
  cfg.dataDir = options.dataDir;
  if (cfg.dataDir.empty()) {
    // Screenshots land beside the data folder (their name is appended to its path), so the
    // data folder gets a parent of its own that goes away with the fixture.
    char tmpl[] = "/tmp/zarnik-fixture-XXXXXX";
    if (const char* made = ::mkdtemp(tmpl)) {
      ownRoot_ = made;
      cfg.dataDir = ownRoot_ + "/data";
    }
  }
  cfg.seed = options.seed;
  cfg.platform = options.platform;
  cfg.settings = options.settings;
  cfg.version = options.version;
  // The sink holds a share of the error list, so it can write to it for as long as the world keeps
  // the sink. Only lines that begin with "Error: " are kept.
  cfg.logSink = [errors = errors_](const std::string& line) {
    if (line.rfind("Error: ", 0) == 0) errors->push_back(line);
  };
  cfg.openUrl = [opened = opened_](const std::string& address) { opened->push_back(address); };
  engine::Devices dev;
  dev.web = options.web;
  dev.hasher = options.hasher;
  dev.video = options.video;
  dev.gameService = service_;
  dev.audio = audio_;
  dev.render = render_;
  dev.settings = store_;
  dev.input = input_;
  world_ = std::make_unique<engine::World>(cfg, dev);
}

std::vector<std::string> Fixture::UnexpectedErrors() const {
  std::vector<std::string> out;
  for (const std::string& line : *errors_) {
    bool expected = false;
    for (const std::string& e : expectedErrors_) expected = expected || line.find(e) != std::string::npos;
    if (!expected) out.push_back(line);
  }
  return out;
}

Fixture::~Fixture() {
  // The world goes first, so that errors logged during its teardown are still checked below and
  // its data folder is removed only afterwards.
  world_.reset();
  for (const std::string& line : UnexpectedErrors())
    ADD_FAILURE() << "unexpected error line (declare it with ExpectError if the test wants it): " << line;
  if (!ownRoot_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(ownRoot_, ec);
  }
}

SceneObject* Fixture::Object(const std::string& name, SceneObject* parent, Vec3 position) {
  SceneObject* o = world_->CreateObject(name, parent);
  o->SetLocalPosition(position);
  return o;
}

std::vector<SceneObject*> Fixture::Build(const nlohmann::json& doc) {
  std::vector<SceneObject*> roots;
  std::string error;
  // A failed build marks the test as failed but does not stop it; the caller still gets whatever
  // roots were filled in.
  if (!world_->Loader().BuildFromJson(doc, "fixture", nullptr, roots, error)) ADD_FAILURE() << error;
  return roots;
}

bool Fixture::Opened(const std::string& address) const {
  for (const std::string& a : *opened_)
    if (a == address) return true;
  return false;
}

int Fixture::LogCount(const std::string& text) const {
  int n = 0;
  // Counts lines, not occurrences: a line holding the text twice adds one.
  for (const auto& l : world_->LogLines()) n += l.find(text) != std::string::npos;
  return n;
}

int Fixture::NoticeCount(const std::string& text) const {
  int n = 0;
  // The whole notice must match, unlike the substring search in LogCount.
  for (const auto& no : service_->notices) n += no.text == text;
  return n;
}

}  // namespace zk::test
