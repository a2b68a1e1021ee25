// A run replayed with the headless runner's own set-up and loop.
#include "service/verify/run_replay.h"

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "app/headless_runner.h"
#include "engine/core/game_config.h"
#include "engine/core/game_service_factory.h"
#include "engine/core/world.h"

namespace zk::service {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace {
// The frame duration every target plays and records at.
constexpr double kFrameSeconds = 1.0 / 60.0;

// What a player's input can hold; "call" (an operation invoked by name) is a test's tool, which
// no player has.
bool PlayerVerb(const std::string& verb) { return verb != "call"; }

// The scene a script names on a first line "# scene: NAME", or empty.
std::string NamedScene(const std::string& input) {
  const std::string first = input.substr(0, input.find('\n'));
  std::size_t at = first.find_first_not_of(" \t");
  if (at == std::string::npos || first[at] != '#') return {};
  at = first.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || first.compare(at, 6, "scene:") != 0) return {};
  std::string name = first.substr(at + 6);
  const std::size_t b = name.find_first_not_of(" \t"), e = name.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
}

// Stands in for the game service during a replay: answers as the offline service does (as every
// headless replay plays), and keeps the scores the game's Script posts, with the scene they came in.
class CatchingService : public engine::GameServiceDevice {
 public:
  std::function<std::string()> sceneNow;
  std::optional<PostedDuringReplay> posted;

  void CheckSession(SessionCallback done) override { inner_.CheckSession(std::move(done)); }
  void UnlockTrophy(int trophyId, DoneCallback done) override { inner_.UnlockTrophy(trophyId, std::move(done)); }
  void AddScore(const ScoreEntry& score, DoneCallback done) override {
    posted = PostedDuringReplay{score.table, score.value, score.display, score.extra, sceneNow ? sceneNow() : std::string()};
    inner_.AddScore(score, std::move(done));
  }
  void SetData(const std::string& key, const std::string& value, bool global, DoneCallback done) override {
    inner_.SetData(key, value, global, std::move(done));
  }
  void Notify(const std::string& text, const TextureRef& icon) override { inner_.Notify(text, icon); }
  void Poll() override { inner_.Poll(); }

 private:
  engine::CannedGameService inner_{engine::CannedGameService::Mode::Offline};
};

// A fresh data folder for one replay, removed when it ends: the replay neither sees nor leaves
// any player's settings, best score or trophies.
class ReplayFolder {
 public:
  ReplayFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    path_ = ((ec ? std::filesystem::path("/tmp") : base) / "zarnik-verify-XXXXXX").string();
    if (!::mkdtemp(path_.data())) path_.clear();
  }
  ~ReplayFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The runner's set-up registers the game service's forms in a process-wide table: one at a time.
std::mutex gSetUp;
}  // namespace

RunReplayer::RunReplayer(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {
  engine::GameConfig game;
  std::string error;
  if (!engine::LoadGameConfig(assetsDir_, game, error)) throw std::runtime_error("the game's build data: " + error);
  version_ = game.version;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(assetsDir_ + "/scenes", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") scenes_.insert(entry.path().stem().string());
  if (scenes_.empty()) throw std::runtime_error("no scenes in " + assetsDir_ + "/scenes");
}

ReadRun RunReplayer::Read(const RunRecord& run, const ReplayLimits& limits) const {
  ReadRun out;
  // The scene is outside input: it is only ever looked up among the game's own, by its whole name.
  if (scenes_.count(run.scene) == 0) {
    out.check = {RunVerdict::kUnknownScene, "no scene is called \"" + run.scene.substr(0, 64) + "\""};
    return out;
  }
  const std::string named = NamedScene(run.input);
  if (!named.empty() && named != run.scene) {
    out.check = {RunVerdict::kSceneDiffers, "the input was played in \"" + named.substr(0, 64) + "\""};
    return out;
  }
  std::string error;
  if (!engine::CheckRunSettings(run.settings, error)) {
    out.check = {RunVerdict::kMalformedRun, error.substr(0, 200)};
    return out;
  }
  auto script = std::make_shared<engine::InputScript>();
  if (!script->Parse(run.input, kFrameSeconds, error)) {
    out.check = {RunVerdict::kMalformedRun, error.substr(0, 200)};
    return out;
  }
  for (const engine::InputCommand& c : script->Commands()) {
    if (!PlayerVerb(c.verb)) {
      out.check = {RunVerdict::kMalformedRun, "line " + std::to_string(c.line) + ": \"" + c.verb +
                                                  "\" is no player's input"};
      return out;
    }
  }
  if (script->LastFrame() > limits.maxFrames) {
    out.check = {RunVerdict::kRunTooLong, "it lasts " + std::to_string(script->LastFrame()) + " frames; at most " +
                                              std::to_string(limits.maxFrames) + " are replayed"};
    return out;
  }
  out.check = {RunVerdict::kVerified, {}};
  out.script = std::move(script);
  return out;
}

ReplayResult RunReplayer::Play(const RunRecord& run, engine::InputScript& script, const ReplayLimits& limits) const {
  ReplayResult result;
  const double cpuStart = ThreadCpuSeconds();
  ReplayFolder folder;
  if (folder.Path().empty()) {
    result.check = {RunVerdict::kBudgetSpent, "no room for the replay's data"};
    return result;
  }
  // The headless runner's options for this run: its scene and seed, the desktop's rules, no
  // network, the offline service, a data folder of its own.
  app::Options o;
  o.headless = true;
  o.assetsDir = assetsDir_;
  o.dataDir = folder.Path();
  o.scene = run.scene;
  o.seed = run.seed;
  o.noNetwork = true;
  o.service = "offline";
  o.serviceGiven = true;
  o.log = "/dev/null";
  app::RunSetup setup;
  std::string error;
  {
    std::lock_guard lock(gSetUp);
    if (!app::PrepareRun(o, std::string(), setup, error)) {
      result.check = {RunVerdict::kMalformedRun, error.substr(0, 200)};
      return result;
    }
  }
  setup.config.logSink = [](const std::string&) {};
  auto catcher = std::make_shared<CatchingService>();
  setup.devices.gameService = catcher;
  setup.devices.input = std::shared_ptr<engine::InputSource>(std::shared_ptr<void>(), &script);

  engine::World world(setup.config, setup.devices);
  catcher->sceneNow = [&world] { return world.SceneName(); };
  // The stored values the round began with, in the replay's own data folder.
  if (!engine::ApplyRunSettings(run.settings, setup.config.roundSettings, world.Store(), error)) {
    result.check = {RunVerdict::kMalformedRun, error.substr(0, 200)};
    return result;
  }
  app::AttachRun(setup, world);
  if (!world.LoadScene(setup.firstScene, &error)) {
    result.check = {RunVerdict::kUnknownScene, error.substr(0, 200)};
    return result;
  }
  // As the runner plays a script: a second past its last command; and on while no score has
  // come (a round may end well after the player's last move), up to the frame limit.
  const long long scriptEnd = app::FixedFrameCount(o, &script);
  const long long lastFrame = limits.maxFrames + (scriptEnd - script.LastFrame());
  long long frame = 0;
  for (; frame < lastFrame && !world.QuitRequested(); ++frame) {
    if (frame >= scriptEnd && catcher->posted) break;
    world.Step(o.dt);
    world.Notices().Take();
    if (ThreadCpuSeconds() - cpuStart > limits.cpuSeconds) {
      result.check = {RunVerdict::kBudgetSpent, "stopped at frame " + std::to_string(frame + 1)};
      break;
    }
    if (limits.cancelled && limits.cancelled->load()) {
      result.check = {RunVerdict::kBudgetSpent, "nobody waited for it any longer"};
      break;
    }
  }
  if (result.check.verdict != RunVerdict::kBudgetSpent) result.check = {RunVerdict::kVerified, {}};
  result.posted = catcher->posted;
  result.frames = frame;
  result.cpuSeconds = ThreadCpuSeconds() - cpuStart;
  return result;
}

}  // namespace zk::service
