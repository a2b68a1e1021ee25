// The world: object lifetime, the frame in its fixed order, messages and scene changes.
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include "engine/core/animator_system.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_service_factory.h"
#include "engine/core/object_address.h"
#include "engine/core/physics_bridge.h"
#include "engine/core/run_store.h"
#include "engine/core/scene_loader.h"
#include "engine/core/stored_options.h"
#include "engine/core/default_devices.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/player_controller.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/video.h"
#include "platform/widgets.h"

namespace zk::engine {

namespace {
// Per thread: a replay on a worker thread steps a World of its own beside the game's.
thread_local World* gCurrent = nullptr;

// Collects the operations of a Script type; fields are of no interest here.
class OpCollector : public Describer {
 public:
  explicit OpCollector(std::unordered_map<std::string, OpInvoker>& ops) : ops_(ops) {}
  void Field(const char*, FieldSlot, FieldKind) override {}
  // Emplace keeps the first entry, so when a type describes one name twice the earlier operation
  // answers.
  void Operation(const char* name, OpInvoker invoker) override { ops_.emplace(name, std::move(invoker)); }

 private:
  std::unordered_map<std::string, OpInvoker>& ops_;
};
}  // namespace

// The Script whose hook or Routine runs now (the sender of the messages it sends), or none.
thread_local Script* gRunningScript = nullptr;
}  // namespace zk::engine

namespace zk {
void SceneObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  if (world_) world_->UnindexTag(*this);
  tag_ = std::move(tag);
  if (world_) world_->IndexTag(*this);
}
}  // namespace zk

namespace zk::engine {
namespace {
constexpr const char* kUntagged = "Untagged";
}  // namespace

World* World::Current() { return gCurrent; }
void World::PublishClock(const World* world) {
  static const double none = 0;
  Time::detail::gDeltaTime = world ? &world->deltaTime_ : &none;
}

void World::MakeCurrent() {
  gCurrent = this;
  PublishClock(this);
}

World::World(WorldConfig config, Devices devices) : config_(std::move(config)), devices_(std::move(devices)) {
  MakeCurrent();
  RegisterBuiltinComponents();
  if (!devices_.audio) devices_.audio = std::make_shared<RecordingAudio>();
  if (!devices_.render) devices_.render = std::make_shared<RecordingRender>();
  if (!devices_.video) devices_.video = std::make_shared<RecordingVideo>();
  if (!devices_.web) devices_.web = std::make_shared<NullWeb>();
  if (!devices_.settings) devices_.settings = std::make_shared<MemorySettingsBackend>();
  if (!devices_.gameService) devices_.gameService = std::make_shared<CannedGameService>(CannedGameService::Mode::Offline);
  if (!devices_.hasher) devices_.hasher = std::make_shared<NullHasher>();
  if (!devices_.input) devices_.input = std::make_shared<NoInput>();
  if (!devices_.documents) devices_.documents = std::make_shared<MemoryDocuments>();
  if (!devices_.options) {
    std::ifstream in(config_.assetsDir + "/input/bindings.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    devices_.options = std::make_shared<StoredOptions>(std::make_shared<MemorySettingsBackend>(),
                                                       std::make_shared<MemorySettingsBackend>(), text.str());
  }
  rng_.Seed(config_.seed);
  settings_ = std::make_unique<Settings>(devices_.settings, [this](const std::string& l) { Log(l); });
  physics_ = std::make_unique<PhysicsBridge>(*this);
  animators_ = std::make_unique<AnimatorSystem>(*this);
  loader_ = std::make_unique<SceneLoader>(*this);
}

World::~World() {
  MakeCurrent();
  // A world being torn down reports nothing: its listeners may already be gone.
  traceListeners_.clear();
  settings_->Flush();
  routines_.StopAll();
  ClearScene();
  if (gCurrent == this) {
    gCurrent = nullptr;
    PublishClock(nullptr);
  }
}

void NoticeBoard::Push(Notice notice) {
  constexpr std::size_t kKept = 256;
  // At 256 waiting notices the oldest makes room for the new one.
  if (queued_.size() >= kKept) queued_.erase(queued_.begin());
  queued_.push_back(std::move(notice));
}

std::vector<Notice> NoticeBoard::Take() {
  std::vector<Notice> out;
  out.swap(queued_);
  return out;
}

void World::Trace(std::string event, TraceFields fields) {
  if (traceListeners_.empty()) return;
  TraceEvent e;
  e.frame = frame_;
  e.gameTime = gameTime_;
  e.event = std::move(event);
  e.fields = std::move(fields);
  for (const TraceListener& l : traceListeners_) l(e);
}

void World::TraceWebRequest(const std::shared_ptr<WebRequest>& request, std::string method, std::string url,
                            std::vector<std::string> fieldNames, std::string kind) {
  if (traceListeners_.empty()) return;
  // The method and the address are copied here because the watch entry at the end still takes
  // them; only the kind and the field names may be moved.
  TraceFields f{{"method", method}, {"url", url}, {"kind", std::move(kind)}};
  if (method == "POST") f.emplace_back("fields", std::move(fieldNames));
  Trace("web.request", std::move(f));
  watchedRequests_.push_back({request, std::move(method), std::move(url)});
}

void World::TraceFinishedRequests() {
  // The index advances only past unfinished requests; after an erase the next entry has slid into
  // the same place.
  for (std::size_t i = 0; i < watchedRequests_.size();) {
    WatchedRequest& w = watchedRequests_[i];
    const std::shared_ptr<WebRequest> request = w.request.lock();
    if (!request) {
      // Its asker let it go before it finished (a Routine ended, a scene was left).
      Trace("web.released", {{"method", w.method}, {"url", w.url}});
    } else if (!request->IsDone()) {
      ++i;
      continue;
    } else {
      Trace("web.done", {{"method", w.method},
                         {"url", w.url},
                         {"succeeded", request->Succeeded()},
                         {"status", static_cast<long long>(request->StatusCode())},
                         {"error", request->Error()}});
    }
    watchedRequests_.erase(watchedRequests_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void World::RequestQuit() {
  if (!quitRequested_) Trace("quit");
  quitRequested_ = true;
}

void World::StopVoice(AudioSource& src) {
  // A voice_ of 0 means no voice is held. started_ is cleared separately, so a second call neither
  // stops anything nor traces a second "sound.stop".
  if (src.voice_) devices_.audio->Stop(src.voice_);
  src.voice_ = 0;
  if (!src.started_) return;
  src.started_ = false;
  if (Tracing()) Trace("sound.stop", {{"object", ObjectPath(src.Object())}, {"clip", src.clip_.path}});
}

// At 8192 kept lines the oldest 4096 are dropped in one go, so the shift of the whole list happens
// once in 4096 lines instead of on each new one.
void World::Log(std::string_view line) {
  // The sink gets every line; the world keeps only the recent ones, so hours of play do not
  // pile up memory.
  if (logLines_.size() >= kKeptLogLines) logLines_.erase(logLines_.begin(), logLines_.begin() + kKeptLogLines / 2);
  logLines_.emplace_back(line);
  if (config_.logSink) config_.logSink(logLines_.back());
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
  auto* raw = new SceneObject();
  raw->name_ = std::move(name);
  raw->world_ = this;
  raw->serial_ = nextSerial_++;
  // The list owns the raw pointer from here on; FreeObjects is where it is deleted.
  objectList_.push_back(raw);
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
    // A child of an inactive parent starts inactive in the hierarchy although its own switch is
    // on.
    raw->activeInHierarchy_ = parent->activeInHierarchy_ && raw->activeSelf_;
  }
  return raw;
}

namespace {
unsigned RolesOfType(Component* c) {
  unsigned roles = 0;
  if (c->AsScript()) roles |= kScriptRole;
  if (dynamic_cast<Animator*>(c)) roles |= kAnimatorRole;
  if (dynamic_cast<AudioSource*>(c)) roles |= kAudioSourceRole;
  if (dynamic_cast<Collider*>(c)) roles |= kColliderRole;
  if (dynamic_cast<RigidBody*>(c)) roles |= kRigidBodyRole;
  if (dynamic_cast<NavAgent*>(c)) roles |= kNavAgentRole;
  if (dynamic_cast<FirstPersonController*>(c)) roles |= kWalkerRole;
  return roles;
}
}  // namespace

Component* World::AddComponent(SceneObject& object, std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = &object;
  c->roles_ = RolesOfType(c);
  object.components_.push_back(std::move(component));
  if (c->roles_ & kScriptRole) {
    auto* s = static_cast<Script*>(c);
    starting_.push_back(s);
    const unsigned hooks = s->FrameHooks();
    if (hooks & kUpdateHook) updating_.push_back(s);
    if (hooks & kLateUpdateHook) lateUpdating_.push_back(s);
  }
  if (c->roles_ & kAnimatorRole) animators_->Add(static_cast<Animator*>(c));
  physics_->OnComponentAdded(c);
  return c;
}

Component* World::AddComponentByName(SceneObject& object, std::string_view type) {
  std::unique_ptr<Component> c = CreateComponent(type);
  if (!c) return nullptr;
  return AddComponent(object, std::move(c));
}

void World::Destroy(SceneObject* object, double delay) {
  if (!object || object->destroyed_) return;
  // The delay counts in game time, so it stands still while the time scale is 0. The Ref lets the
  // entry lapse if the object is freed earlier by other means.
  if (delay > 0) {
    delayedDestroy_.emplace_back(gameTime_ + delay, Ref<SceneObject>(object));
    return;
  }
  // The whole subtree is marked now, so the Find functions no longer return any of it, but only
  // the root is queued. A child destroyed before its parent is queued as well; FreeObjects takes
  // it once.
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) o->destroyed_ = true;
  pendingDestroy_.push_back(object);
}

void World::DestroyImmediate(SceneObject* object) {
  if (!object) return;
  // Pointers to the object and its subtree are dead when this returns, even in the middle of a
  // hook loop; only the emptied Script slots remain.
  FreeObject(object);
}

void World::RemoveComponent(Component* component) {
  // Only queued: the component stays in place, and may still be called, until FinishFrame.
  if (component) pendingRemove_.push_back(component);
}

void World::CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
  out.push_back(object);
  for (SceneObject* c : object->children_) CollectSubtree(c, out);
}

void World::IndexTag(SceneObject& o) {
  if (o.tag_ == kUntagged) return;
  std::vector<SceneObject*>& list = tagIndex_[o.tag_];
  // Creation order: a re-tagged old object goes back to its place.
  auto at = std::upper_bound(list.begin(), list.end(), &o,
                             [](const SceneObject* a, const SceneObject* b) { return a->serial_ < b->serial_; });
  list.insert(at, &o);
}

void World::UnindexTag(SceneObject& o) {
  if (o.tag_ == kUntagged) return;
  auto it = tagIndex_.find(o.tag_);
  if (it == tagIndex_.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), &o), list.end());
  if (list.empty()) tagIndex_.erase(it);
}

void World::FreeObjects(const std::vector<SceneObject*>& roots) {
  // 1. Mark the whole batch; a root inside another root's subtree is taken once.
  std::vector<SceneObject*> gone;
  for (SceneObject* root : roots) {
    if (!root || root->freeing_) continue;
    const std::size_t first = gone.size();
    gone.push_back(root);
    for (std::size_t i = first; i < gone.size(); ++i) {
      gone[i]->freeing_ = true;
      for (SceneObject* c : gone[i]->children_)
        if (!c->freeing_) gone.push_back(c);
    }
  }
  if (gone.empty()) return;

  // 2. What each component holds in the engine's systems.
  bool tagged = false;
  for (SceneObject* o : gone) {
    tagged = tagged || o->tag_ != kUntagged;
    for (auto& c : o->components_) {
      const unsigned roles = c->roles_;
      if (roles & kScriptRole) routines_.StopOwner(static_cast<Script*>(c.get()));
      if (roles & kAnimatorRole) animators_->Remove(static_cast<Animator*>(c.get()));
      if (roles & kAudioSourceRole) StopVoice(static_cast<AudioSource&>(*c));
      physics_->OnComponentRemoved(c.get());
    }
  }

  // 3. One pass over each list the objects are in.
  const auto freeing = [](const SceneObject* o) { return o->freeing_; };
  std::vector<SceneObject*> parents;
  for (SceneObject* o : gone)
    if (o->parent_ && !o->parent_->freeing_) parents.push_back(o->parent_);
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (SceneObject* p : parents)
    p->children_.erase(std::remove_if(p->children_.begin(), p->children_.end(), freeing), p->children_.end());
  objectList_.erase(std::remove_if(objectList_.begin(), objectList_.end(), freeing), objectList_.end());
  pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(), freeing),
                        pendingDestroy_.end());
  pendingRemove_.erase(std::remove_if(pendingRemove_.begin(), pendingRemove_.end(),
                                      [](Component* c) { return c->Object().freeing_; }),
                       pendingRemove_.end());
  if (tagged) {
    for (auto it = tagIndex_.begin(); it != tagIndex_.end();) {
      auto& list = it->second;
      list.erase(std::remove_if(list.begin(), list.end(), freeing), list.end());
      it = list.empty() ? tagIndex_.erase(it) : std::next(it);
    }
  }
  // Hook loops may be running: their slots are emptied now and compacted after the frame.
  for (auto* list : {&starting_, &updating_, &lateUpdating_})
    for (Script*& s : *list)
      if (s && s->Object().freeing_) {
        s = nullptr;
        scriptsDirty_ = true;
      }
  if (hookLoops_ == 0) CompactScriptLists();

  // 4. Free them, children before their parents.
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
    (*it)->parent_ = nullptr;
    (*it)->children_.clear();
    delete *it;
  }
}

void World::CompactScriptLists() {
  if (!scriptsDirty_) return;
  for (auto* list : {&starting_, &updating_, &lateUpdating_})
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
  scriptsDirty_ = false;
}

void World::OnDeactivated(SceneObject& object) {
  for (auto& c : object.components_) {
    if (c->roles_ & kScriptRole) routines_.StopOwner(static_cast<Script*>(c.get()));
    if (c->roles_ & kAudioSourceRole) StopVoice(static_cast<AudioSource&>(*c));
  }
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  if (tag == kUntagged) {
    // Untagged objects are not in the index, so this search walks all objects. Both paths return
    // the earliest created object that is active and not destroyed.
    for (SceneObject* o : objectList_)
      if (o->tag_ == tag && o->activeInHierarchy_ && !o->destroyed_) return o;
    return nullptr;
  }
  auto it = tagIndex_.find(std::string(tag));
  if (it == tagIndex_.end()) return nullptr;
  for (SceneObject* o : it->second)
    if (o->activeInHierarchy_ && !o->destroyed_) return o;
  return nullptr;
}

SceneObject* World::FindByName(std::string_view name) const {
  // Unlike the tag search, this one also returns inactive objects.
  for (SceneObject* o : objectList_)
    if (o->name_ == name && !o->destroyed_) return o;
  return nullptr;
}

SceneObject* World::Instantiate(const TemplateRef& templ, SceneObject* parent, const Vec3* position,
                                const Quat* rotation) {
  std::string error;
  SceneObject* root = loader_->BuildTemplate(templ.name, parent, error);
  if (!root) {
    Log(error);
    return nullptr;
  }
  if (position) root->SetPosition(*position);
  if (rotation) root->SetRotation(*rotation);
  return root;
}

// ---------------------------------------------------------------------------------------------
// Messages

const OpInvoker* World::FindOperation(Script& script, std::string_view name) {
  // Tables are keyed by type name and filled from the first Script of that type that is asked.
  // They are not erased, and map entries stay put when the map grows, so the returned pointer
  // remains usable while a called operation causes other tables to be built.
  auto it = opTables_.find(script.TypeName());
  if (it == opTables_.end()) {
    it = opTables_.emplace(script.TypeName(), std::unordered_map<std::string, OpInvoker>()).first;
    OpCollector collector(it->second);
    script.Describe(collector);
  }
  auto op = it->second.find(std::string(name));
  return op == it->second.end() ? nullptr : &op->second;
}

void World::SendMessage(SceneObject* target, std::string_view name, const OpArg& arg) {
  if (!target) return;
  bool answered = false;
  if (target->activeInHierarchy_) {
    // By index: a receiver may add components to its own object.
    for (std::size_t i = 0; i < target->components_.size(); ++i) {
      auto* s = target->components_[i]->AsScript();
      if (!s) continue;
      if (const OpInvoker* op = FindOperation(*s, name)) {
        // Set before the argument is checked: a number out of range logs its own error, and the
        // "no receiver" line is not added to it. An inactive target is never asked and does get
        // that line.
        answered = true;
        if (ArgumentFits(*op, arg, name, target->name_)) op->call(*s, arg);
      }
    }
  }
  if (!answered)
    Log("Error: message \"" + std::string(name) + "\" sent to \"" + target->name_ + "\" has no receiver");
}

bool World::Invoke(Script& script, std::string_view name, const OpArg& arg) {
  const OpInvoker* op = FindOperation(script, name);
  if (!op) return false;
  if (ArgumentFits(*op, arg, name, script.Object().Name())) op->call(script, arg);
  // True means the operation exists, not that it ran; an argument that does not fit is logged and
  // the call is skipped.
  return true;
}

bool World::ArgumentFits(const OpInvoker& op, const OpArg& arg, std::string_view name, const std::string& target) {
  using P = OpInvoker::Param;
  if ((op.param != P::Int && op.param != P::Float) || arg.Fits(op.param == P::Int)) return true;
  std::ostringstream v;
  // std::get throws on any other type, so this relies on Fits refusing nothing but numbers.
  v << std::get<double>(arg.value);
  Log("Error: message \"" + std::string(name) + "\" sent to \"" + target + "\": " + v.str() + " is out of range for " +
      (op.param == P::Int ? "a whole number" : "a number"));
  return false;
}

// ---------------------------------------------------------------------------------------------
// Cursor

void World::ConsumeButton(std::string_view button) {
  // The list of released buttons is left alone, so the release can still be seen.
  for (auto* list : {&input_.buttonsDown, &input_.buttonsHeld})
    list->erase(std::remove(list->begin(), list->end(), button), list->end());
}

void World::SetCursorLocked(bool on) {
  cursorLocked_ = on;
  devices_.input->SetCursor(cursorLocked_, cursorVisible_);
}

void World::SetCursorVisible(bool on) {
  cursorVisible_ = on;
  devices_.input->SetCursor(cursorLocked_, cursorVisible_);
}

// ---------------------------------------------------------------------------------------------
// Scenes

bool World::LoadScene(const std::string& name, std::string* error) {
  MakeCurrent();
  const bool retry = loadingRetry_;
  loadingRetry_ = false;
  std::vector<SceneObject*> roots;
  std::string err;
  // Build the new scene beside the old one, so that a faulty file leaves the old one running.
  const std::size_t firstNew = objectList_.size();
  if (!loader_->BuildScene(name, roots, err)) {
    Log("Scene \"" + name + "\" was not loaded: " + err);
    Trace("scene.failed", {{"scene", name}, {"error", err}});
    if (error) *error = err;
    return false;
  }
  const bool round = std::find(config_.roundScenes.begin(), config_.roundScenes.end(), name) != config_.roundScenes.end();
  const bool again = std::exchange(sceneLoadedBefore_, true);
  std::uint64_t seed = config_.seed;
  if (round && again) {
    // A round begun during play starts in a world as fresh as a run's first frame: everything
    // else gone, the physics world new, the generator seeded anew (the seed goes with the run)
    // and the clocks at 0; then the scene is built again, as the run's own world builds it.
    ClearScene();
    seed = rng_.Next();
    rng_.Seed(seed);
    gameTime_ = realTime_ = 0;
    roots.clear();
    loader_->BuildScene(name, roots, err);  // it was built once just now
  } else {
    std::vector<SceneObject*> old;
    for (std::size_t i = 0; i < firstNew; ++i)
      if (!objectList_[i]->parent_) old.push_back(objectList_[i]);
    FreeObjects(old);
  }
  delayedDestroy_.clear();
  settings_->Flush();
  // A scene starts with time running, whatever the last one left behind (a pause that a death
  // froze in place, a slow-motion effect).
  timeScale_ = 1;
  sceneName_ = name;
  sceneIsRetry_ = retry;
  feedback_ = {};
  physics_->OnSceneLoaded();
  if (round && config_.recordRounds) runs_.Begin(inFrame_ ? frame_ + 1 : frame_, name, seed, config_.version,
                                                 RunSettingsOf(*settings_, config_.roundSettings));
  else runs_.Stop();
  Trace("scene.loaded", {{"scene", name}});
  return true;
}

void World::RequestSceneLoad(std::string name, bool retry) {
  Trace("scene.load", {{"scene", name}});
  pendingScene_ = std::move(name);
  hasPendingScene_ = true;
  pendingRetry_ = retry;
}

void World::ClearScene() {
  std::vector<SceneObject*> roots;
  for (SceneObject* o : objectList_)
    if (!o->parent_) roots.push_back(o);
  FreeObjects(roots);
  delayedDestroy_.clear();
  // The decoders are closed here because AdvanceVideos, which otherwise closes them for vanished
  // players, has nothing left to go by once the list is cleared.
  for (auto& [id, player] : videos_) devices_.video->Close(id);
  videos_.clear();
  physics_->OnSceneCleared();
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::StartScripts() {
  if (starting_.empty()) return;
  ++hookLoops_;
  // New Scripts added by a Start are started in this same pass (the list grows). A Script that
  // cannot start yet (disabled, inactive) keeps its place.
  bool startedAny = false;
  for (std::size_t i = 0; i < starting_.size(); ++i) {
    Script* s = starting_[i];
    if (!s) continue;
    if (s->started_) {
      starting_[i] = nullptr;
      startedAny = true;
      continue;
    }
    if (!s->Enabled()) continue;
    SceneObject& o = s->Object();
    if (!o.activeInHierarchy_ || o.destroyed_) continue;
    s->started_ = true;
    s->RefreshHooked();
    starting_[i] = nullptr;
    startedAny = true;
    const RunningScript running(s);
    s->Start();
  }
  --hookLoops_;
  if (startedAny) {
    scriptsDirty_ = true;
    if (hookLoops_ == 0) CompactScriptLists();
  }
}

namespace {
constexpr std::size_t kPrefetchAhead = 16;
}  // namespace

void World::RunScripts() {
  ++hookLoops_;
  // Scripts added by a hook wait for the next frame; the list may move as they are added.
  const std::size_t n = updating_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Scripts lie wherever they were allocated: the next ones are fetched while this one runs.
    if (i + kPrefetchAhead < n) __builtin_prefetch(updating_[i + kPrefetchAhead]);
    Script* s = updating_[i];
    if (!s || !s->hooked_) continue;
    const RunningScript running(s);
    s->Update();
  }
  --hookLoops_;
}

void World::RunLateScripts() {
  ++hookLoops_;
  const std::size_t n = lateUpdating_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Script* s = lateUpdating_[i];
    if (!s || !s->hooked_) continue;
    const RunningScript running(s);
    s->LateUpdate();
  }
  --hookLoops_;
}

void World::FreeDestroyed() {
  if (!delayedDestroy_.empty()) {
    std::vector<std::pair<double, Ref<SceneObject>>> keep;
    for (auto& [due, ref] : delayedDestroy_) {
      if (!ref) continue;
      if (due <= gameTime_ + 1e-7) Destroy(ref.Get());
      else keep.emplace_back(due, ref);
    }
    delayedDestroy_.swap(keep);
  }
  if (!pendingDestroy_.empty()) {
    std::vector<SceneObject*> batch;
    batch.swap(pendingDestroy_);
    FreeObjects(batch);
  }
  std::vector<Component*> removing;
  removing.swap(pendingRemove_);
  for (Component* c : removing) {
    SceneObject& o = c->Object();
    if (auto* s = c->AsScript()) {
      routines_.StopOwner(s);
      for (auto* list : {&starting_, &updating_, &lateUpdating_})
        for (Script*& slot : *list)
          if (slot == s) slot = nullptr;
      scriptsDirty_ = true;
    }
    if (c->roles_ & kAnimatorRole) animators_->Remove(static_cast<Animator*>(c));
    physics_->OnComponentRemoved(c);
    auto& comps = o.components_;
    comps.erase(std::remove_if(comps.begin(), comps.end(),
                               [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                comps.end());
  }
  CompactScriptLists();
}

void World::SetFocusedField(InputField* field) { focusedField_ = field; }

void World::ApplyTyping() {
  const auto down = [this](std::string_view key) {
    return std::find(input_.keysDown.begin(), input_.keysDown.end(), key) != input_.keysDown.end();
  };
  const bool erase = down("backspace");
  const bool submit = down("enter") || down("keypadenter");
  // A field destroyed since it took the focus comes back as null here and counts as no typing.
  InputField* field = focusedField_.Get();
  // Read before Type or Escape can end the edit, so the key that ends it is still withheld from
  // the game in this frame.
  const bool typing = field && field->focused;  // an edit ended by Enter leaves the focus
  if (typing) {
    // Escape leaves the field as it is; a second one is the game's again (closing the panel).
    if (down("escape")) field->focused = false;
    else if (!input_.typedText.empty() || erase || submit) field->Type(input_.typedText, erase, submit);
  }
  HoldTypedKeys(typing);
}

void World::HoldTypedKeys(bool typing) {
  // What is typed is text: the Enter that ends a name does not also restart a run on its
  // release, and a "w" in a password walks nobody.
  const auto has = [](const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  // Likewise what was pressed as a new scene came up: it was meant for the scene before.
  const bool holdPresses = typing || firstFrameOfScene_;
  const auto hold = [&](std::vector<std::string>& held, std::vector<std::string>& down,
                        std::vector<std::string>& heldNow, std::vector<std::string>& up) {
    if (holdPresses)
      for (const std::string& name : down)
        if (!has(held, name)) held.push_back(name);
    for (auto it = held.begin(); it != held.end();) {
      const std::string name = *it;
      const bool over = has(up, name) || (!has(down, name) && !has(heldNow, name));
      for (auto* list : {&down, &heldNow, &up}) list->erase(std::remove(list->begin(), list->end(), name), list->end());
      it = over ? held.erase(it) : it + 1;
    }
  };
  hold(typedKeys_, input_.keysDown, input_.keysHeld, input_.keysUp);
  hold(typedButtons_, input_.buttonsDown, input_.buttonsHeld, input_.buttonsUp);
  if (typing) {
    input_.axes.clear();
    input_.anyKey = false;
  }
}

// The frame: one line a phase. The order is what the game relies on: every Script has started
// and the scripted actions of the frame (clicks, use actions, calls) have run before physics
// steps, so a frame-0 command finds the scene started; physics steps before the per-frame
// hooks, so an Update sees this frame's contacts and poses; Routines resume after those hooks
// (finished requests and service answers first) and the after-frame hooks see all of it;
// screenshots are of the frame just drawn and the listener stands where the camera ended up;
// objects destroyed during the frame are freed, and a requested scene loaded, only once no
// hook of this frame can reach them any more.
void World::Step(double dt) {
  MakeCurrent();
  inFrame_ = true;
  AdvanceClocks(dt);
  SampleInput();
  StartScripts();
  RunScriptedActions();
  StepPhysics();
  RunScripts();
  ResumeRoutines();
  RunLateScripts();
  Render();
  WriteScreenshots();
  UpdateListener();
  ResumeEndOfFrameWaits();
  FreeDestroyed();
  SaveStore();
  LoadRequestedScene();
  inFrame_ = false;
  ++frame_;
}

void World::AdvanceClocks(double dt) {
  unscaledDeltaTime_ = dt;
  deltaTime_ = dt * timeScale_;
  gameTime_ += deltaTime_;
  realTime_ += dt;
}

void World::SampleInput() {
  firstFrameOfScene_ = std::exchange(sceneChanged_, false);
  // A key pressed while the options wait for a control binds it and does nothing else.
  input_ = devices_.input->Sample(frame_);
  if (!swallowKey_.empty()) {
    // The bound key's release (and the button it makes) is not for the game either.
    const bool held = std::find(input_.keysHeld.begin(), input_.keysHeld.end(), swallowKey_) != input_.keysHeld.end();
    const bool up = std::find(input_.keysUp.begin(), input_.keysUp.end(), swallowKey_) != input_.keysUp.end();
    if (up) input_ = InputFrame();
    if (!held) swallowKey_.clear();
  }
  if (!devices_.options->Rebinding().empty() && !input_.keysDown.empty()) {
    swallowKey_ = input_.keysDown.front();
    devices_.options->KeyPressed(swallowKey_);
    input_ = InputFrame();
  }
  if (frame_ == 0) {
    if (const std::string problem = devices_.options->TakeProblem(); !problem.empty()) {
      Log(problem);
      devices_.gameService->Notify(problem, {});
    }
  }
}

void World::RunScriptedActions() {
  devices_.input->RunActions(frame_, *this);
  // Recorded as the game sees it (without the presses a control took); what goes into a
  // password field stays out of a run that gets posted and shared.
  if (runs_.Recording()) {
    const InputField* field = focusedField_.Get();
    runs_.Frame(frame_, input_, field && field->password);
  }
  ApplyTyping();
}

// Fixed steps, with the contact and trigger hooks.
void World::StepPhysics() { physics_->Step(deltaTime_); }

void World::ResumeRoutines() {
  devices_.web->Poll();
  devices_.gameService->Poll();
  if (!watchedRequests_.empty()) TraceFinishedRequests();
  routines_.ResumeDue(frame_, gameTime_, realTime_);
  animators_->Update(deltaTime_);
  AdvanceVideos();
}

void World::Render() {
  if (drawing_) devices_.render->Draw(*this);
}

void World::WriteScreenshots() {
  for (const std::string& path : screenshots_) {
    // On a fresh machine the data directory may not be there yet.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    const bool written = devices_.render->Capture(path);
    Trace("screenshot", {{"path", path}, {"written", written}});
    if (!written) Log("Screenshot could not be written: " + path);
  }
  screenshots_.clear();
}

void World::UpdateListener() {
  if (SceneObject* cam = FindWithTag("MainCamera")) devices_.audio->SetListener(cam->Position(), cam->Rotation());
  devices_.audio->Update();
}

void World::ResumeEndOfFrameWaits() { routines_.ResumeEndOfFrame(frame_, gameTime_, realTime_); }

void World::SaveStore() { settings_->Flush(); }

void World::LoadRequestedScene() {
  if (!hasPendingScene_) return;
  hasPendingScene_ = false;
  sceneChanged_ = true;
  loadingRetry_ = pendingRetry_ && pendingScene_ == sceneName_;
  if (!LoadScene(pendingScene_) && !config_.fallbackScene.empty() && config_.fallbackScene != pendingScene_) {
    Log("Loading \"" + config_.fallbackScene + "\" instead");
    LoadScene(config_.fallbackScene);
  }
}

void World::StartVideo(VideoPlayer& player) {
  VideoDevice& device = *devices_.video;
  // A restart closes the running decoder before opening the same id again.
  if (player.playing_) device.Close(player.id_);
  const double length = device.Open(player.id_, config_.assetsDir + "/media/" + player.file_, player.looping_);
  player.time_ = 0;
  // A negative length means the file could not be opened. Zero is accepted as "not known yet" and
  // is filled in later by AdvanceVideos.
  if (length < 0) {
    Log("Video \"" + player.file_ + "\" could not be read from " + config_.assetsDir + "/media");
    player.playing_ = false;
    player.length_ = 0;
    return;
  }
  player.playing_ = true;
  player.length_ = static_cast<float>(length);
  // A player still in the list is only being restarted; a second entry would advance its clock
  // twice per frame.
  for (auto& [id, ref] : videos_)
    if (id == player.id_) return;
  videos_.emplace_back(player.id_, Ref<VideoPlayer>(&player));
  device.Show(player.id_, 0);
}

void World::AdvanceVideos() {
  VideoDevice& device = *devices_.video;
  for (auto it = videos_.begin(); it != videos_.end();) {
    VideoPlayer* p = it->second.Get();
    // A player that is gone, switched off or inactive lets its decoder go.
    if (!p || !p->playing_ || !p->Object().ActiveInHierarchy()) {
      if (p && p->playing_) p->playing_ = false;
      device.Close(it->first);
      it = videos_.erase(it);
      continue;
    }
    if (p->length_ <= 0) {
      const double learnt = device.Length(it->first);
      if (learnt > 0) p->length_ = static_cast<float>(learnt);
    }
    p->time_ += static_cast<float>(deltaTime_);
    if (p->length_ > 0 && p->time_ >= p->length_) {
      if (p->looping_) {
        p->time_ = std::fmod(p->time_, p->length_);
      } else {
        p->time_ = p->length_;
        p->playing_ = false;
      }
    }
    // A frame that is not drawn (a catch-up step, a seek) shows no picture: the next drawn one does.
    if (drawing_) device.Show(it->first, p->time_);
    ++it;
  }
}

void World::StepFrames(int frames, double dt) {
  // A quit request ends the run between frames; the frame that made it is completed.
  for (int i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

void World::StepSeconds(double seconds, double dt) {
  // Rounds to the nearest whole frame: 0.11 seconds at 1/60 is 6.6 frames and runs 7. Plain
  // truncation could also lose a frame when the division falls just short of a whole number.
  const long long frames = static_cast<long long>(seconds / dt + 0.5);
  for (long long i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

}  // namespace zk::engine
