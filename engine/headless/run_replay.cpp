// Watching a kept run: a world of its own, played forward or replayed to a frame.
#include "engine/headless/run_replay.h"

#include <algorithm>

#include "engine/core/game_service_factory.h"
#include "engine/core/run_store.h"
#include "engine/core/settings.h"
#include "engine/core/default_devices.h"
#include "engine/headless/input_script.h"

namespace zk::engine {

namespace {

// The target's sound, but while a seek runs through the frames their one-shot sounds are left
// out (they would all sound at once); looping ones (the music) start as they would.
class QuietWhileSeeking : public AudioDevice {
 public:
  QuietWhileSeeking(std::shared_ptr<AudioDevice> inner, std::shared_ptr<bool> seeking)
      : inner_(std::move(inner)), seeking_(std::move(seeking)) {}
  int Play(const ClipRef& clip, float volume, bool loop, bool spatial, Vec3 position) override {
    if (*seeking_ && !loop) return 0;
    return inner_->Play(clip, volume, loop, spatial, position);
  }
  void Stop(int voice) override { inner_->Stop(voice); }
  bool IsPlaying(int voice) const override { return inner_->IsPlaying(voice); }
  void SetVoicePosition(int voice, Vec3 position) override { inner_->SetVoicePosition(voice, position); }
  void SetListener(Vec3 position, Quat rotation) override { inner_->SetListener(position, rotation); }
  void Update() override { inner_->Update(); }

 private:
  std::shared_ptr<AudioDevice> inner_;
  std::shared_ptr<bool> seeking_;
};

// The devices of a world that plays a run: the target's own for what is seen and heard, and for
// everything it keeps or sends, fresh ones that keep nothing and send nowhere.
Devices WatchingDevices(const Devices& target, const RunRecord& run, double dt, std::string& error) {
  Devices d;
  d.render = target.render;
  d.audio = target.audio;
  d.video = target.video;
  d.options = target.options;
  d.settings = std::make_shared<MemorySettingsBackend>();
  d.documents = std::make_shared<MemoryDocuments>();
  d.gameService = std::make_shared<CannedGameService>(CannedGameService::Mode::Offline);
  d.web = std::make_shared<NullWeb>();
  d.hasher = std::make_shared<NullHasher>();
  auto script = std::make_shared<InputScript>();
  if (!script->Parse(run.input, dt, error)) return {};
  d.input = script;
  return d;
}

}  // namespace

std::unique_ptr<RunReplay> RunReplay::Open(const RunRecord& run, WorldConfig config, Devices devices, double dt,
                                           std::string& error) {
  std::unique_ptr<RunReplay> r(new RunReplay());
  r->run_ = run;
  r->dt_ = dt;
  config.seed = run.seed;
  config.recordRounds = false;
  r->config_ = config;
  // A seek goes through every frame again: what was logged the first time is not logged twice.
  if (config.logSink)
    r->config_.logSink = [sink = config.logSink, seeking = r->seeking_](const std::string& line) {
      if (!*seeking) sink(line);
    };
  if (devices.audio) devices.audio = std::make_shared<QuietWhileSeeking>(devices.audio, r->seeking_);
  r->devices_ = std::move(devices);
  if (!CheckRunSettings(run.settings, error)) return nullptr;

  // A first pass, unseen and unheard, finds the run's length and the marks of its timeline.
  Devices quiet = WatchingDevices(Devices{}, run, dt, error);
  if (!quiet.input) return nullptr;
  r->length_ = static_cast<const InputScript&>(*quiet.input).LastFrame() + 1;
  {
    WorldConfig silent = config;
    silent.logSink = nullptr;
    World pass(silent, quiet);
    ApplyRunSettings(run.settings, config.roundSettings, pass.Store(), error);
    RunMarks marks;
    pass.AddTraceListener([&marks](const TraceEvent& e) { marks.Hear(e, 0); });
    if (!pass.LoadScene(run.scene, &error)) {
      error = "the run's scene \"" + run.scene + "\" cannot be loaded: " + error;
      return nullptr;
    }
    for (long long f = 0; f < r->length_; ++f) pass.Step(dt);
    r->marks_ = marks.Marks();
  }
  if (!r->Restart(error)) return nullptr;
  return r;
}

bool RunReplay::Restart(std::string& error) {
  world_.reset();  // its sounds stop before the new world's start
  Devices d = WatchingDevices(devices_, run_, dt_, error);
  if (!d.input) return false;
  world_ = std::make_unique<World>(config_, d);
  // The round begins with the stored values it began with when it was played.
  if (!ApplyRunSettings(run_.settings, config_.roundSettings, world_->Store(), error)) return false;
  frame_ = 0;
  if (!world_->LoadScene(run_.scene, &error)) {
    error = "the run's scene \"" + run_.scene + "\" cannot be loaded: " + error;
    return false;
  }
  return true;
}

void RunReplay::Advance(bool drawn) {
  world_->SetDrawing(drawn);
  world_->Step(dt_);
  ++frame_;
}

void RunReplay::Step(bool drawn) {
  if (!AtEnd()) Advance(drawn);
}

void RunReplay::Seek(long long frame) {
  frame = std::clamp(frame, 0LL, length_);
  std::string error;
  if (frame < frame_ && !Restart(error)) return;  // the run opened once; it opens again
  *seeking_ = true;
  while (frame_ < frame) Advance(false);
  *seeking_ = false;
  world_->SetDrawing(true);
}

}  // namespace zk::engine
