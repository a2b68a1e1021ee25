// The engine's world: every object of the loaded scene, the frame, and the services behind
// the platform functions. One game thread; World::Step is the one frame function.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/devices.h"
#include "engine/core/rng.h"
#include "engine/core/run_recorder.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/settings.h"
#include "engine/core/trace.h"
#include "platform/feedback.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/script.h"
#include "platform/video.h"

namespace zk {
class AudioSource;
class InputField;
}

namespace zk::engine {

class PhysicsBridge;
class AnimatorSystem;
class SceneLoader;

struct WorldConfig {
  std::string assetsDir = "assets";
  std::string dataDir;                 // the data directory (no trailing separator)
  unsigned long long seed = 1;
  RuntimePlatform platform = RuntimePlatform::Desktop;
  std::string version = "1.0.0";
  std::map<std::string, std::string> settings;  // configured addresses, tokens, salts
  // Loaded when a scene the game asks for cannot be loaded (a missing or faulty file), so that
  // the player is not left on a loading panel; empty: stay in the current scene.
  std::string fallbackScene;
  // Where log lines go besides the world's own record (a file, standard output).
  std::function<void(const std::string&)> logSink;
  // Hands an address that passed the check to the system's browser; empty: only logged.
  std::function<void(const std::string&)> openUrl;
  // The scenes whose rounds are recorded (the score arena, the show). A round scene loaded
  // during play starts afresh as a run does: the generator is seeded anew (the seed goes with
  // the run) and the clocks start from 0, so the round replays in a world of its own.
  std::vector<std::string> roundScenes;
  // The stored values a round begins with that go with its run (GameConfig::roundSettings); a
  // world that plays a run takes these, and only these, from it.
  std::vector<std::string> roundSettings;
  // False while a kept run is being watched: its rounds are not recorded or kept again.
  bool recordRounds = true;
};

// Devices the world uses; any left empty gets the neutral headless one.
struct Devices {
  std::shared_ptr<AudioDevice> audio;
  std::shared_ptr<RenderDevice> render;
  std::shared_ptr<VideoDevice> video;
  std::shared_ptr<WebDevice> web;
  std::shared_ptr<SettingsBackend> settings;
  std::shared_ptr<GameServiceDevice> gameService;
  std::shared_ptr<PasswordHasher> hasher;
  std::shared_ptr<InputSource> input;
  std::shared_ptr<OptionsDevice> options;
  std::shared_ptr<DocumentStore> documents;  // the kept runs
};

// The game service's notices waiting to be shown (the desktop draws them as toasts, the
// headless runner prints them). Holds the latest few hundred when nobody takes them.
struct Notice {
  std::string text;
  TextureRef icon;
};
class NoticeBoard {
 public:
  void Push(Notice notice);
  std::vector<Notice> Take();
  const std::vector<Notice>& Queued() const { return queued_; }

 private:
  std::vector<Notice> queued_;
};

// What the engine's systems keep of a component, found once when it is attached: the loops that
// free or deactivate thousands of them test a bit instead of casting each to every type.
enum ComponentRole : unsigned {
  kScriptRole = 1u << 0,
  kAnimatorRole = 1u << 1,
  kAudioSourceRole = 1u << 2,
  kColliderRole = 1u << 3,
  kRigidBodyRole = 1u << 4,
  kNavAgentRole = 1u << 5,
  kWalkerRole = 1u << 6,  // the player's controller
  kBodyRoles = kRigidBodyRole | kNavAgentRole | kWalkerRole,
  kPhysicsRoles = kColliderRole | kBodyRoles,
};

// The engine's way from an object to its world (the game has none), and to what it keeps of
// objects and components.
struct ObjectAccess {
  static World& WorldOf(const SceneObject& o) { return *o.world_; }
  static unsigned RolesOf(const Component& c) { return c.roles_; }
  // In the batch of objects the world is freeing now.
  static bool Freeing(const SceneObject& o) { return o.freeing_; }
};
inline World& WorldOf(const SceneObject& o) { return ObjectAccess::WorldOf(o); }

// The Script whose hook or Routine runs now, or none: a message it sends comes from its object.
extern thread_local Script* gRunningScript;
class RunningScript {
 public:
  explicit RunningScript(Script* s) : previous_(gRunningScript) { gRunningScript = s; }
  ~RunningScript() { gRunningScript = previous_; }
  RunningScript(const RunningScript&) = delete;
  RunningScript& operator=(const RunningScript&) = delete;

 private:
  Script* previous_;
};

class World {
 public:
  World(WorldConfig config, Devices devices);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the platform functions act on (the last one constructed or stepped on this
  // thread: each thread has its own).
  static World* Current();
  void MakeCurrent();

  // Runs one frame of `dt` seconds of real time (game time: dt times the time scale).
  void Step(double dt);
  // Runs `frames` frames of `dt` each.
  void StepFrames(int frames, double dt = 1.0 / 60.0);
  // Runs frames of `dt` until `seconds` of real time have passed.
  void StepSeconds(double seconds, double dt = 1.0 / 60.0);

  // Scenes. LoadScene replaces the scene now; false (and one log line) on a bad scene file.
  bool LoadScene(const std::string& name, std::string* error = nullptr);
  // `retry`: the same scene loaded again for another attempt (the death panel's Enter, the pause
  // panel's Restart); the scene it loads can tell with SceneIsRetry.
  void RequestSceneLoad(std::string name, bool retry = false);
  const std::string& SceneName() const { return sceneName_; }
  // The scene now loaded is the one before it, loaded again by a retry. Any other load (a new
  // game, the next room, a menu) starts a fresh attempt.
  bool SceneIsRetry() const { return sceneIsRetry_; }
  const std::string& PendingScene() const { return pendingScene_; }
  void ClearScene();

  // Objects.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  Component* AddComponent(SceneObject& object, std::unique_ptr<Component> component);
  template <class T>
  T* AddComponent(SceneObject& object) {
    return static_cast<T*>(AddComponent(object, std::make_unique<T>()));
  }
  // A component by its scene-file type name, or none when the name is unknown.
  Component* AddComponentByName(SceneObject& object, std::string_view type);
  void Destroy(SceneObject* object, double delay = 0);
  void DestroyImmediate(SceneObject* object);
  void RemoveComponent(Component* component);
  SceneObject* FindWithTag(std::string_view tag) const;
  SceneObject* FindByName(std::string_view name) const;
  const std::vector<SceneObject*>& Objects() const { return objectList_; }
  SceneObject* Instantiate(const TemplateRef& templ, SceneObject* parent, const Vec3* position,
                           const Quat* rotation);

  // Messages.
  void SendMessage(SceneObject* target, std::string_view name, const OpArg& arg);
  bool Invoke(Script& script, std::string_view name, const OpArg& arg);
  // The operation table of a Script type (built once per type).
  const OpInvoker* FindOperation(Script& script, std::string_view name);
  // False, with an error line, when a number does not fit the operation's parameter.
  bool ArgumentFits(const OpInvoker& op, const OpArg& arg, std::string_view name, const std::string& target);

  // Routines.
  RoutineScheduler& Routines() { return routines_; }

  // Time.
  double DeltaTime() const { return deltaTime_; }
  double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  double GameTime() const { return gameTime_; }
  double RealTime() const { return realTime_; }
  double TimeScale() const { return timeScale_; }
  void SetTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
  long long FrameCount() const { return frame_; }
  // The frame a wait begins in: between two frames (a test's setup) counts as the frame before.
  long long WaitFrame() const { return inFrame_ ? frame_ : frame_ - 1; }

  // Input of this frame.
  const InputFrame& InputNow() const { return input_; }
  // A control of the interface took this frame's press of `button` (a click on a menu button):
  // the game does not see it go down or held.
  void ConsumeButton(std::string_view button);
  // The text field with the keyboard focus (kept by FocusField), or none.
  void SetFocusedField(InputField* field);
  bool CursorLocked() const { return cursorLocked_; }
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursorLocked(bool on);
  void SetCursorVisible(bool on);
  RuntimePlatform Platform() const { return config_.platform; }

  // Services.
  Settings& Store() { return *settings_; }
  Rng& Random() { return rng_; }
  void Log(std::string_view line);
  // The most recent log lines (at most kKeptLogLines), oldest first.
  const std::vector<std::string>& LogLines() const { return logLines_; }
  static constexpr std::size_t kKeptLogLines = 8192;
  const WorldConfig& Config() const { return config_; }
  void SetFallbackScene(std::string name) { config_.fallbackScene = std::move(name); }
  // Counts changes that the physics world must hear of (moves, activity, layers, physics
  // components' settings); the physics bridge skips its sync while it stands still.
  void TouchPhysics() { ++physicsEpoch_; }
  unsigned long long PhysicsEpoch() const { return physicsEpoch_; }
  const Devices& GetDevices() const { return devices_; }
  PhysicsBridge& Physics() { return *physics_; }
  AnimatorSystem& Animators() { return *animators_; }
  SceneLoader& Loader() { return *loader_; }
  void RequestScreenshot(std::string path) { screenshots_.push_back(std::move(path)); }
  void RequestQuit();
  // Starts a video player's file from its beginning (VideoPlayer::Play); its clock then runs in
  // game time, once a frame after the Routines.
  void StartVideo(VideoPlayer& player);
  bool QuitRequested() const { return quitRequested_; }
  // The first frame of a scene loaded during play: its input was given while the player still saw
  // the scene before, so no click or use action acts and no press counts until it is let go.
  bool FirstFrameOfNewScene() const { return firstFrameOfScene_; }
  // Notices of the game service not yet shown.
  NoticeBoard& Notices() const { return *notices_; }
  // What the player's blows and wounds show on screen this scene (see platform/feedback.h).
  feedback::CombatFeedback& Feedback() { return feedback_; }
  const feedback::CombatFeedback& Feedback() const { return feedback_; }

  // The event trace (see trace.h): listeners hear every event; none costs nothing.
  void AddTraceListener(TraceListener listener) { traceListeners_.push_back(std::move(listener)); }
  bool Tracing() const { return !traceListeners_.empty(); }
  void Trace(std::string event, TraceFields fields = {});
  // A web request started by the game: traced now, and its outcome once it is done.
  void TraceWebRequest(const std::shared_ptr<WebRequest>& request, std::string method, std::string url,
                       std::vector<std::string> fieldNames, std::string kind);

  // The round being recorded (see WorldConfig::roundScenes).
  const RunRecorder& Runs() const { return runs_; }
  // A click, use action or call that acted this frame, as an input script writes it.
  void RecordAction(const std::string& command) { runs_.Action(frame_, command); }
  // Whether this frame is drawn (a seek replays frames without drawing them).
  void SetDrawing(bool on) { drawing_ = on; }
  bool Drawing() const { return drawing_; }

  // Life token of a Script, for callbacks that must not outlive it.
  std::weak_ptr<LifeToken> Token(const Script& s) const { return s.Life(); }

 private:
  friend class zk::SceneObject;
  friend class zk::Script;
  friend class SceneLoader;
  // The phases of a frame, in the order Step runs them (world.cpp says why this order).
  void AdvanceClocks(double dt);
  void SampleInput();
  void StartScripts();
  void RunScriptedActions();
  void StepPhysics();
  void RunScripts();
  void ResumeRoutines();
  void RunLateScripts();
  void Render();
  void WriteScreenshots();
  void UpdateListener();
  void ResumeEndOfFrameWaits();
  void FreeDestroyed();
  void SaveStore();
  void LoadRequestedScene();

  // Typed text of this frame into the focused text field ("backspace" deletes, "enter" ends).
  void ApplyTyping();
  // Keys and buttons that began while a field had the keyboard: the game hears none of them
  // until their release is over.
  void HoldTypedKeys(bool typing);
  void AdvanceVideos();
  // Points Time::DeltaTime at this world's frame time (none: at zero).
  static void PublishClock(const World* world);
  // Frees the objects (and their subtrees) in one pass over the world's lists.
  void FreeObjects(const std::vector<SceneObject*>& roots);
  void FreeObject(SceneObject* object) { FreeObjects({object}); }
  // Drops the empty slots of the hook lists (not while a hook loop runs).
  void CompactScriptLists();
  void IndexTag(SceneObject& object);
  void UnindexTag(SceneObject& object);
  void OnDeactivated(SceneObject& object);
  void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out);
  void StopVoice(AudioSource& source);
  void TraceFinishedRequests();

  WorldConfig config_;
  Devices devices_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<PhysicsBridge> physics_;
  std::unique_ptr<AnimatorSystem> animators_;
  std::unique_ptr<SceneLoader> loader_;
  RoutineScheduler routines_;
  Rng rng_;
  RunRecorder runs_;
  bool sceneLoadedBefore_ = false;
  bool drawing_ = true;

  std::vector<SceneObject*> objectList_;  // live objects (owned), creation order
  // Scripts in creation order: not started yet, with a per-frame hook, with an after-frame
  // hook (a Script joins these two only if its type overrides the hook). A slot is emptied
  // when its Script goes and the lists are compacted after the frame.
  std::vector<Script*> starting_, updating_, lateUpdating_;
  int hookLoops_ = 0;  // hook loops running (the lists are not compacted under them)
  // Objects by tag (all but "Untagged"), each list in creation order.
  std::unordered_map<std::string, std::vector<SceneObject*>> tagIndex_;
  std::vector<SceneObject*> pendingDestroy_;
  std::vector<std::pair<double, Ref<SceneObject>>> delayedDestroy_;
  std::vector<Component*> pendingRemove_;
  bool scriptsDirty_ = false;
  unsigned long long nextSerial_ = 1;

  std::unordered_map<std::string, std::unordered_map<std::string, OpInvoker>> opTables_;

  std::string sceneName_;
  std::string pendingScene_;
  bool hasPendingScene_ = false;
  bool pendingRetry_ = false, loadingRetry_ = false, sceneIsRetry_ = false;
  double deltaTime_ = 0, unscaledDeltaTime_ = 0, gameTime_ = 0, realTime_ = 0;
  double timeScale_ = 1;
  long long frame_ = 0;
  InputFrame input_;
  bool cursorLocked_ = false, cursorVisible_ = true;
  std::vector<std::string> logLines_;
  std::vector<std::string> screenshots_;
  std::vector<std::pair<int, Ref<VideoPlayer>>> videos_;  // playing players by id
  std::string swallowKey_;  // a key just bound in the options: its release goes nowhere
  std::vector<std::string> typedKeys_, typedButtons_;  // pressed into a focused field, not yet released
  Ref<InputField> focusedField_;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  bool sceneChanged_ = false;      // a requested scene was loaded at the end of the last frame
  bool firstFrameOfScene_ = false;  // this frame is the first of that scene
  std::unique_ptr<NoticeBoard> notices_ = std::make_unique<NoticeBoard>();
  feedback::CombatFeedback feedback_;
  std::vector<TraceListener> traceListeners_;
  struct WatchedRequest {
    std::weak_ptr<WebRequest> request;  // the trace must not keep a released request alive
    std::string method, url;
  };
  std::vector<WatchedRequest> watchedRequests_;
  unsigned long long physicsEpoch_ = 0;
};

}  // namespace zk::engine
