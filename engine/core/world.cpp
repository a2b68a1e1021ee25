// The world: object lifetime, the frame in its fixed order, messages and scene changes.
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "engine/core/animator_system.h"
#include "engine/core/component_registry.h"
#include "engine/core/physics_bridge.h"
#include "engine/core/scene_loader.h"
#include "engine/core/stored_options.h"
#include "engine/headless/headless_devices.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/video.h"
#include "platform/widgets.h"

namespace zk::engine {

namespace {
World* gCurrent = nullptr;

// Collects the operations of a Script type; fields are of no interest here.
class OpCollector : public Describer {
 public:
  explicit OpCollector(std::unordered_map<std::string, OpInvoker>& ops) : ops_(ops) {}
  void Field(const char*, FieldSlot, FieldKind) override {}
  void Operation(const char* name, OpInvoker invoker) override { ops_.emplace(name, std::move(invoker)); }

 private:
  std::unordered_map<std::string, OpInvoker>& ops_;
};
}  // namespace

World* World::Current() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

World::World(WorldConfig config, Devices devices) : config_(std::move(config)), devices_(std::move(devices)) {
  MakeCurrent();
  RegisterBuiltinComponents();
  if (!devices_.audio) devices_.audio = std::make_shared<RecordingAudio>();
  if (!devices_.render) devices_.render = std::make_shared<RecordingRender>();
  if (!devices_.video) devices_.video = std::make_shared<RecordingVideo>();
  if (!devices_.web) devices_.web = std::make_shared<NullWeb>();
  if (!devices_.settings) devices_.settings = std::make_shared<MemorySettingsBackend>();
  if (!devices_.gameService) devices_.gameService = std::make_shared<FakeGameService>();
  if (!devices_.hasher) devices_.hasher = std::make_shared<NullHasher>();
  if (!devices_.input) devices_.input = std::make_shared<NoInput>();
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
  settings_->Flush();
  routines_.StopAll();
  ClearScene();
  if (gCurrent == this) gCurrent = nullptr;
}

void World::Log(std::string_view line) {
  logLines_.emplace_back(line);
  if (config_.logSink) config_.logSink(logLines_.back());
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> o(new SceneObject());
  o->name_ = std::move(name);
  o->world_ = this;
  o->serial_ = nextSerial_++;
  SceneObject* raw = o.get();
  objects_.push_back(std::move(o));
  objectList_.push_back(raw);
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
    raw->activeInHierarchy_ = parent->activeInHierarchy_ && raw->activeSelf_;
  }
  return raw;
}

Component* World::AddComponent(SceneObject& object, std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = &object;
  object.components_.push_back(std::move(component));
  if (auto* s = dynamic_cast<Script*>(c)) scripts_.push_back(s);
  if (auto* a = dynamic_cast<Animator*>(c)) animators_->Add(a);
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
  if (delay > 0) {
    delayedDestroy_.emplace_back(gameTime_ + delay, Ref<SceneObject>(object));
    return;
  }
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) o->destroyed_ = true;
  pendingDestroy_.push_back(object);
}

void World::DestroyImmediate(SceneObject* object) {
  if (!object) return;
  FreeObject(object);
}

void World::RemoveComponent(Component* component) {
  if (component) pendingRemove_.push_back(component);
}

void World::CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
  out.push_back(object);
  for (SceneObject* c : object->children_) CollectSubtree(c, out);
}

void World::FreeObject(SceneObject* object) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  std::unordered_set<const void*> gone;
  for (SceneObject* o : subtree) {
    gone.insert(o);
    for (auto& c : o->components_) {
      gone.insert(c.get());
      if (auto* s = dynamic_cast<Script*>(c.get())) routines_.StopOwner(s);
      if (auto* a = dynamic_cast<Animator*>(c.get())) animators_->Remove(a);
      if (auto* src = dynamic_cast<AudioSource*>(c.get()); src && src->voice_) {
        devices_.audio->Stop(src->voice_);
        src->voice_ = 0;
      }
      physics_->OnComponentRemoved(c.get());
    }
  }
  if (object->parent_) {
    auto& sib = object->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), object), sib.end());
    object->parent_ = nullptr;
  }
  // Null the Script slots now (an update loop may be running), compact at the end of the frame.
  for (Script*& s : scripts_)
    if (s && gone.count(s)) {
      s = nullptr;
      scriptsDirty_ = true;
    }
  objectList_.erase(std::remove_if(objectList_.begin(), objectList_.end(),
                                   [&](SceneObject* o) { return gone.count(o) != 0; }),
                    objectList_.end());
  pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                       [&](SceneObject* o) { return gone.count(o) != 0; }),
                        pendingDestroy_.end());
  pendingRemove_.erase(std::remove_if(pendingRemove_.begin(), pendingRemove_.end(),
                                      [&](Component* c) { return gone.count(c) != 0; }),
                       pendingRemove_.end());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [&](const std::unique_ptr<SceneObject>& o) { return gone.count(o.get()) != 0; }),
                 objects_.end());
}

void World::OnDeactivated(SceneObject& object) {
  for (auto& c : object.components_) {
    if (auto* s = dynamic_cast<Script*>(c.get())) routines_.StopOwner(s);
    if (auto* src = dynamic_cast<AudioSource*>(c.get()); src && src->voice_) {
      devices_.audio->Stop(src->voice_);
      src->voice_ = 0;
    }
  }
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  for (SceneObject* o : objectList_)
    if (o->tag_ == tag && o->activeInHierarchy_ && !o->destroyed_) return o;
  return nullptr;
}

SceneObject* World::FindByName(std::string_view name) const {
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
        answered = true;
        op->call(*s, arg);
      }
    }
  }
  if (!answered)
    Log("Error: message \"" + std::string(name) + "\" sent to \"" + target->name_ + "\" has no receiver");
}

bool World::Invoke(Script& script, std::string_view name, const OpArg& arg) {
  const OpInvoker* op = FindOperation(script, name);
  if (!op) return false;
  op->call(script, arg);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Cursor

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
  std::vector<SceneObject*> roots;
  std::string err;
  // Build the new scene beside the old one, so that a faulty file leaves the old one running.
  const std::size_t firstNew = objects_.size();
  if (!loader_->BuildScene(name, roots, err)) {
    Log("Scene \"" + name + "\" was not loaded: " + err);
    if (error) *error = err;
    return false;
  }
  std::vector<SceneObject*> old;
  for (std::size_t i = 0; i < firstNew; ++i)
    if (!objects_[i]->parent_) old.push_back(objects_[i].get());
  for (SceneObject* o : old) FreeObject(o);
  delayedDestroy_.clear();
  settings_->Flush();
  sceneName_ = name;
  physics_->OnSceneLoaded();
  return true;
}

void World::RequestSceneLoad(std::string name) {
  pendingScene_ = std::move(name);
  hasPendingScene_ = true;
}

void World::ClearScene() {
  std::vector<SceneObject*> roots;
  for (auto& o : objects_)
    if (!o->parent_) roots.push_back(o.get());
  for (SceneObject* o : roots) FreeObject(o);
  delayedDestroy_.clear();
  for (auto& [id, player] : videos_) devices_.video->Close(id);
  videos_.clear();
  physics_->OnSceneCleared();
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::RunStarts() {
  // New Scripts added by a Start are started in this same pass (the list grows).
  for (std::size_t i = 0; i < scripts_.size(); ++i) {
    Script* s = scripts_[i];
    if (!s || s->started_ || !s->Enabled()) continue;
    SceneObject& o = s->Object();
    if (!o.activeInHierarchy_ || o.destroyed_) continue;
    s->started_ = true;
    s->Start();
  }
}

void World::RunUpdates() {
  const std::size_t n = scripts_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Script* s = scripts_[i];
    if (!s || !s->started_ || !s->Enabled() || !s->Object().activeInHierarchy_) continue;
    s->Update();
  }
}

void World::RunLateUpdates() {
  const std::size_t n = scripts_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Script* s = scripts_[i];
    if (!s || !s->started_ || !s->Enabled() || !s->Object().activeInHierarchy_) continue;
    s->LateUpdate();
  }
}

void World::FinishFrame() {
  if (!delayedDestroy_.empty()) {
    std::vector<std::pair<double, Ref<SceneObject>>> keep;
    for (auto& [due, ref] : delayedDestroy_) {
      if (!ref) continue;
      if (due <= gameTime_ + 1e-7) Destroy(ref.Get());
      else keep.emplace_back(due, ref);
    }
    delayedDestroy_.swap(keep);
  }
  while (!pendingDestroy_.empty()) FreeObject(pendingDestroy_.front());
  std::vector<Component*> removing;
  removing.swap(pendingRemove_);
  for (Component* c : removing) {
    SceneObject& o = c->Object();
    if (auto* s = dynamic_cast<Script*>(c)) {
      routines_.StopOwner(s);
      for (Script*& slot : scripts_)
        if (slot == s) slot = nullptr;
      scriptsDirty_ = true;
    }
    if (auto* a = dynamic_cast<Animator*>(c)) animators_->Remove(a);
    physics_->OnComponentRemoved(c);
    auto& comps = o.components_;
    comps.erase(std::remove_if(comps.begin(), comps.end(),
                               [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                comps.end());
  }
  if (scriptsDirty_) {
    scripts_.erase(std::remove(scripts_.begin(), scripts_.end(), nullptr), scripts_.end());
    scriptsDirty_ = false;
  }
}

void World::ApplyTyping() {
  const auto down = [this](std::string_view key) {
    return std::find(input_.keysDown.begin(), input_.keysDown.end(), key) != input_.keysDown.end();
  };
  const bool erase = down("backspace");
  const bool submit = down("enter") || down("keypadenter");
  if (input_.typedText.empty() && !erase && !submit) return;
  for (SceneObject* o : objectList_)
    if (auto* field = o->GetComponent<InputField>(); field && field->focused)
      field->Type(input_.typedText, erase, submit);
}

void World::Step(double dt) {
  MakeCurrent();
  inFrame_ = true;
  unscaledDeltaTime_ = dt;
  deltaTime_ = dt * timeScale_;
  gameTime_ += deltaTime_;
  realTime_ += dt;

  // 1. Input. A key pressed while the options wait for a control binds it and does nothing else.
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
  devices_.input->RunActions(frame_, *this);
  ApplyTyping();
  // 2. Start hooks.
  RunStarts();
  // 3. Physics in fixed steps, with the contact and trigger hooks.
  physics_->Step(deltaTime_);
  // 4. Per-frame hooks.
  RunUpdates();
  // 5. Routines whose wait is over; finished requests and service answers first.
  devices_.web->Poll();
  devices_.gameService->Poll();
  routines_.ResumeDue(frame_, gameTime_, realTime_);
  animators_->Update(deltaTime_);
  AdvanceVideos();
  // 6. After-frame hooks.
  RunLateUpdates();
  // 7. Rendering, screenshots, then end-of-frame waits.
  devices_.render->Draw(*this);
  for (const std::string& path : screenshots_)
    if (!devices_.render->Capture(path)) Log("Screenshot could not be written: " + path);
  screenshots_.clear();
  if (SceneObject* cam = FindWithTag("MainCamera")) devices_.audio->SetListener(cam->Position(), cam->Rotation());
  devices_.audio->Update();
  routines_.ResumeEndOfFrame(frame_, gameTime_, realTime_);
  // 8. Deferred destruction, the store, then a requested scene.
  FinishFrame();
  settings_->Flush();
  if (hasPendingScene_) {
    hasPendingScene_ = false;
    if (!LoadScene(pendingScene_) && !config_.fallbackScene.empty() && config_.fallbackScene != pendingScene_) {
      Log("Loading \"" + config_.fallbackScene + "\" instead");
      LoadScene(config_.fallbackScene);
    }
  }
  inFrame_ = false;
  ++frame_;
}

void World::StartVideo(VideoPlayer& player) {
  VideoDevice& device = *devices_.video;
  if (player.playing_) device.Close(player.id_);
  const double length = device.Open(player.id_, config_.assetsDir + "/media/" + player.file_, player.looping_);
  player.time_ = 0;
  if (length < 0) {
    Log("Video \"" + player.file_ + "\" could not be read from " + config_.assetsDir + "/media");
    player.playing_ = false;
    player.length_ = 0;
    return;
  }
  player.playing_ = true;
  player.length_ = static_cast<float>(length);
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
    p->time_ += static_cast<float>(deltaTime_);
    if (p->length_ > 0 && p->time_ >= p->length_) {
      if (p->looping_) {
        p->time_ = std::fmod(p->time_, p->length_);
      } else {
        p->time_ = p->length_;
        p->playing_ = false;
      }
    }
    device.Show(it->first, p->time_);
    ++it;
  }
}

void World::StepFrames(int frames, double dt) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

void World::StepSeconds(double seconds, double dt) {
  const long long frames = static_cast<long long>(seconds / dt + 0.5);
  for (long long i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

}  // namespace zk::engine
