// The platform's free functions, served by the current world.
#include <filesystem>
#include <type_traits>

#include "engine/core/physics_bridge.h"
#include "engine/core/url_opener.h"
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk {

namespace {
// A world must be current before anything that goes through here is called. The service callbacks
// further down call MakeCurrent first for that reason.
engine::World& W() { return *engine::World::Current(); }

bool Contains(const std::vector<std::string>& list, std::string_view name) {
  for (const std::string& s : list)
    if (s == name) return true;
  return false;
}

}  // namespace

// --- scene ------------------------------------------------------------------------------------

void LoadScene(std::string_view name) { W().RequestSceneLoad(std::string(name)); }
// The same request as LoadScene, with the retry argument set.
void RetryScene(std::string_view name) { W().RequestSceneLoad(std::string(name), true); }
bool SceneIsRetry() { return W().SceneIsRetry(); }
const std::string& ActiveSceneName() { return W().SceneName(); }
SceneObject* FindWithTag(std::string_view tag) { return W().FindWithTag(tag); }
SceneObject* FindByName(std::string_view name) { return W().FindByName(name); }
const std::vector<SceneObject*>& AllObjects() { return W().Objects(); }
SceneObject* Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation) {
  // Placement travels as pointers so that it can be left out: this form gives both and no parent,
  // the next gives a parent and null for both.
  return W().Instantiate(templ, nullptr, &position, &rotation);
}
SceneObject* Instantiate(const TemplateRef& templ, SceneObject* parent) {
  return W().Instantiate(templ, parent, nullptr, nullptr);
}
void Destroy(SceneObject* object, double delay) { W().Destroy(object, delay); }
void DestroyImmediate(SceneObject* object) { W().DestroyImmediate(object); }
void Remove(Component* component) { W().RemoveComponent(component); }
void SendNamedMessage(SceneObject* target, std::string_view name, OpArg arg) {
  W().SendMessage(target, name, arg);
}
bool InvokeOperation(Script& script, std::string_view name, const OpArg& arg) {
  return W().Invoke(script, name, arg);
}

// Uses the world that owns the script's object, not the current one. On an inactive object the
// routine is dropped with a log line, not kept for later, so the caller has to start it again
// after activation.
void Script::StartRoutine(Routine routine) {
  engine::World& w = engine::WorldOf(Object());
  if (!Object().ActiveInHierarchy()) {
    w.Log(std::string("Routine not started: \"") + Object().Name() + "\" is inactive");
    return;
  }
  // Both clocks and the frame number are handed over, so the start is known in game time as well
  // as in real time.
  w.Routines().Start(*this, std::move(routine), w.WaitFrame(), w.GameTime(), w.RealTime());
}
void Script::StopAllRoutines() { engine::WorldOf(Object()).Routines().StopOwner(this); }

// --- combat feedback ---------------------------------------------------------------------------

namespace feedback {
// Tracing depends on the kind, but the feedback is written for every kind, None included. A Double
// blow is traced as combat.hit with "double" set to true.
void Struck(HitKind kind, Vec3 point, Vec3 normal) {
  // The trace names what a blow did: a hit (a close button's double damage as well) or a kill.
  if (kind == HitKind::Kill) W().Trace("combat.kill");
  else if (kind != HitKind::None) W().Trace("combat.hit", {{"double", kind == HitKind::Double}});
  CombatFeedback& f = W().Feedback();
  f.struckAt = W().GameTime();
  f.struckKind = kind;
  f.struckPoint = point;
  f.struckNormal = normal;
}
void Fired() { W().Feedback().firedAt = W().GameTime(); }
// Records when the player was hurt and, if one can be found, the position the blow came from. The
// sender is not passed in; it is taken from the script running at this moment, so the call has to
// be made from within that script's own code.
void Hurt(const SceneObject& player) {
  CombatFeedback& f = W().Feedback();
  f.hurtAt = W().GameTime();
  // The sender: the object whose Script is running, unless it belongs to the player's own rig.
  const Script* s = engine::gRunningScript;
  // A script that is no longer attached has no object to point at, so it counts as no sender.
  const SceneObject* from = s && s->Attached() ? &s->Object() : nullptr;
  // The player object passed in may be a part of a larger rig, so the climb to its root finds the
  // whole body.
  const SceneObject* body = &player;
  while (body->Parent()) body = body->Parent();
  // Only a thing in the room points: a level's own Script (a fall) has no body to point at.
  bool solid = false;
  // Climbs from the sender to its root. Clearing `from` does not end the loop, because `p` walks
  // on by itself. A collider on the sender or any ancestor is enough: a script on a bare child of
  // an enemy whose parent has the collider still counts as solid, and `from` remains the child.
  for (const SceneObject* p = from; p; p = p->Parent()) {
    if (p == body) from = nullptr;
    if (p->GetComponent<Collider>()) solid = true;
  }
  if (!solid) from = nullptr;
  // hurtFrom keeps its earlier value when there is no source, so readers must check hurtHasSource
  // first.
  f.hurtHasSource = from != nullptr;
  if (from) f.hurtFrom = from->Position();
}
// Pickups and deaths leave only a trace; the feedback state is not changed.
void PickedUp(const char* what) { W().Trace("player.pickup", {{"kind", std::string(what)}}); }
void Died() { W().Trace("player.death"); }
const CombatFeedback& Current() { return W().Feedback(); }
}  // namespace feedback

// --- time -------------------------------------------------------------------------------------

namespace Time {
namespace {
const double kNoWorldTime = 0;
}  // namespace
// Points at a constant zero to begin with, so reading the frame time on a thread where no world
// has set it gives 0 instead of following a null pointer. Being thread_local, it has to be set on
// each thread that needs it.
thread_local const double* detail::gDeltaTime = &kNoWorldTime;
double UnscaledDeltaTime() { return W().UnscaledDeltaTime(); }
double GameTime() { return W().GameTime(); }
double RealTime() { return W().RealTime(); }
double TimeScale() { return W().TimeScale(); }
void SetTimeScale(double scale) { W().SetTimeScale(scale); }
long long FrameCount() { return W().FrameCount(); }
}  // namespace Time

// --- input ------------------------------------------------------------------------------------

namespace Input {
bool ButtonDown(std::string_view b) { return Contains(W().InputNow().buttonsDown, b); }
bool ButtonUp(std::string_view b) { return Contains(W().InputNow().buttonsUp, b); }
bool Button(std::string_view b) { return Contains(W().InputNow().buttonsHeld, b); }
// An axis the input does not list reads as 0, the same as one at rest.
float Axis(std::string_view axis) {
  for (const auto& [name, v] : W().InputNow().axes)
    if (name == axis) return v;
  return 0;
}
bool KeyDown(std::string_view k) { return Contains(W().InputNow().keysDown, k); }
bool KeyUp(std::string_view k) { return Contains(W().InputNow().keysUp, k); }
bool Key(std::string_view k) { return Contains(W().InputNow().keysHeld, k); }
// The flag alone is not enough: a key or button that is still held counts too, so this stays true
// while anything is down.
bool AnyKey() {
  const auto& in = W().InputNow();
  return in.anyKey || !in.keysHeld.empty() || !in.buttonsHeld.empty();
}
// Returns a view, not a copy; a caller that wants to keep the text must copy it.
std::string_view TypedText() { return W().InputNow().typedText; }
RuntimePlatform Platform() { return W().Platform(); }
}  // namespace Input

namespace Cursor {
void SetLocked(bool locked) { W().SetCursorLocked(locked); }
bool Locked() { return W().CursorLocked(); }
void SetVisible(bool visible) { W().SetCursorVisible(visible); }
bool Visible() { return W().CursorVisible(); }
}  // namespace Cursor

// --- store, random, app -----------------------------------------------------------------------

namespace SettingsStore {
int GetInt(std::string_view key) { return W().Store().GetInt(key); }
void SetInt(std::string_view key, int value) { W().Store().SetInt(key, value); }
std::string GetString(std::string_view key) { return W().Store().GetString(key); }
void SetString(std::string_view key, std::string_view value) { W().Store().SetString(key, value); }
void DeleteAll() { W().Store().DeleteAll(); }
}  // namespace SettingsStore

namespace Random {
int Range(int min, int max) { return W().Random().Range(min, max); }
float Range(float min, float max) { return W().Random().Range(min, max); }
}  // namespace Random

namespace App {
void Log(std::string_view line) { W().Log(line); }
const std::string& Version() { return W().Config().version; }
const std::string& DataPath() { return W().Config().dataDir; }
bool FileExists(std::string_view path) {
  std::error_code ec;
  // The error_code form does not throw on a file system error; such a path is reported as not
  // existing.
  return std::filesystem::exists(std::filesystem::path(std::string(path)), ec);
}
void CaptureScreenshot(std::string_view path) { W().RequestScreenshot(std::string(path)); }
void OpenURL(std::string_view url) {
  const std::string address(url);
  std::string host;
  // Fills `host` as well as deciding, so the host is there for the log line below. A refused
  // address is neither traced nor opened.
  if (!engine::OpenableAddress(address, host)) {
    W().Log("Not opened: not a web or mail address");
    return;
  }
  W().Trace("url.open", {{"url", address}});
  W().Log("Opening " + host);  // the host only: the rest of an address can be personal
  // The opener is optional. Without one the call is still traced and logged, and nothing opens.
  if (W().Config().openUrl) W().Config().openUrl(address);
}
void Quit() { W().RequestQuit(); }
// A name without an entry gives an empty string, so a caller cannot tell a missing setting from an
// empty one.
std::string Setting(std::string_view name) {
  auto it = W().Config().settings.find(std::string(name));
  return it == W().Config().settings.end() ? std::string() : it->second;
}
}  // namespace App

// --- physics ----------------------------------------------------------------------------------

namespace Physics {
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RayHit& hit) {
  return W().Physics().Raycast(origin, direction, maxDistance, mask, hit);
}
// Every bit set except bit 2, which is "Ignore Raycast" in the table below: 0xFFFFFFFB.
LayerMask DefaultRaycastLayers() { return LayerMask{~(1u << 2)}; }
int LayerFromName(std::string_view name) {
  // The position in the table is the layer number, so the order must not change: "Enemy" is 6.
  // Only the first ten entries have names; the rest are null, which the loop tests before
  // comparing.
  static const char* names[32] = {"Default", "TransparentFX", "Ignore Raycast", "Player", "Water",
                                  "UI",      "Enemy",         "Pickup",         "Floor",  "Props"};
  for (int i = 0; i < 32; ++i)
    if (names[i] && name == names[i]) return i;
  // An unknown name gives -1. SceneObject::SetLayer turns that into layer 0, but shifting a bit by
  // it to build a mask would be undefined, so check it first.
  return -1;
}
}  // namespace Physics

// --- online -----------------------------------------------------------------------------------

namespace GameService {
namespace {
// Traces the call, and its answer when it comes.
engine::TraceFields Call(const char* operation, engine::TraceFields fields) {
  // The operation goes in front, and the completed fields are returned even when tracing is off.
  // The caller keeps them for the answer, so both trace entries carry the same details and can be
  // matched.
  fields.insert(fields.begin(), {"operation", std::string(operation)});
  if (W().Tracing()) W().Trace("service.call", fields);
  return fields;
}
template <class Answer>
void TraceAnswer(engine::World& world, engine::TraceFields fields, const Answer& answer) {
  // Asked again here because tracing may have been switched between the call and its answer.
  if (!world.Tracing()) return;
  // A session check has three outcomes: yes, no and no answer. The field is added in each case,
  // and without an answer it keeps its default value, so that case does not look like a "no".
  if constexpr (std::is_same_v<Answer, std::optional<bool>>) {
    fields.emplace_back("answer", engine::TraceValue());
    if (answer) fields.back().second.emplace<bool>(*answer);
  } else {
    fields.emplace_back("answer", static_cast<bool>(answer));
  }
  world.Trace("service.answer", std::move(fields));
}
}  // namespace

void CheckSession(SessionCallback done) {
  // Remembered now, because another world may be current when the answer arrives. It is a plain
  // pointer, so the world must still exist at that time.
  engine::World* world = &W();
  auto fields = Call("session", {});
  world->GetDevices().gameService->CheckSession(
      [world, fields, done = std::move(done)](std::optional<bool> answer) {
        // Has to come before the trace and the caller's code, since that code reaches its world
        // through W(). The answer is traced before `done` runs, so whatever `done` traces appears
        // after it.
        world->MakeCurrent();
        TraceAnswer(*world, fields, answer);
        if (done) done(answer);
      });
}
namespace {
// Wraps a caller's callback for the trophy, score and data calls, with the same steps as in
// CheckSession: restore the world, trace the answer, then call `done` if there is one. The answer
// here is a plain bool.
engine::GameServiceDevice::DoneCallback Done(engine::World* world, engine::TraceFields fields, DoneCallback done) {
  return [world, fields = std::move(fields), done = std::move(done)](bool ok) {
    world->MakeCurrent();
    TraceAnswer(*world, fields, ok);
    if (done) done(ok);
  };
}
}  // namespace
void UnlockTrophy(int trophyId, DoneCallback done) {
  auto fields = Call("trophy", {{"trophy", static_cast<long long>(trophyId)}});
  W().GetDevices().gameService->UnlockTrophy(trophyId, Done(&W(), std::move(fields), std::move(done)));
}
void AddScore(const ScoreEntry& score, DoneCallback done) {
  auto fields = Call("score", {{"score", static_cast<long long>(score.value)},
                               {"display", score.display},
                               {"table", static_cast<long long>(score.table)},
                               {"extra", score.extra}});
  W().GetDevices().gameService->AddScore(score, Done(&W(), std::move(fields), std::move(done)));
}
void SetData(std::string_view key, std::string_view value, bool global, DoneCallback done) {
  auto fields = Call("data", {{"key", std::string(key)}, {"value", std::string(value)}, {"global", global}});
  // The views are copied into strings because the text behind them may be gone once this call
  // returns.
  W().GetDevices().gameService->SetData(std::string(key), std::string(value), global,
                                        Done(&W(), std::move(fields), std::move(done)));
}
// One notice goes three ways: into the trace, into the world's own list of notices, and to the
// service device.
void Notify(std::string_view text, const TextureRef& icon) {
  W().Trace("notice", {{"text", std::string(text)}, {"icon", icon.path}});
  W().Notices().Push({std::string(text), icon});
  W().GetDevices().gameService->Notify(std::string(text), icon);
}
// Judged by the scene, not by the device: true when an object tagged "GameService" is found.
bool InterfacePresent() { return W().FindWithTag("GameService") != nullptr; }
void ShowSignIn() {
  W().Trace("service.window", {{"window", std::string("signIn")}});
  W().GetDevices().gameService->ShowSignIn();
}
void ShowTrophies() {
  W().Trace("service.window", {{"window", std::string("trophies")}});
  W().GetDevices().gameService->ShowTrophies();
}
void ShowLeaderboards() {
  W().Trace("service.window", {{"window", std::string("leaderboards")}});
  W().GetDevices().gameService->ShowLeaderboards();
}
}  // namespace GameService

namespace PasswordHash {
std::string Hash2a(std::string_view password, std::string_view salt) {
  return W().GetDevices().hasher->Hash2a(std::string(password), std::string(salt));
}
}  // namespace PasswordHash

namespace Web {
namespace {
// Creates the request, hands it to the web device and returns it at once. Caller and device share
// it, so either may let go of it first.
std::shared_ptr<WebRequest> Start(engine::WebDevice::Kind kind, std::string_view url, const FormFields& fields) {
  auto r = std::make_shared<WebRequest>();
  if (W().Tracing()) {
    std::vector<std::string> names;
    for (const auto& [name, value] : fields) names.push_back(name);  // never the values
    const bool post = kind == engine::WebDevice::Kind::Post;
    // Registered before the device starts, so a request that finishes immediately is still
    // followed. Text and Picture both go out as GET and differ in the last argument, "text" or
    // "picture"; Post gives "form".
    W().TraceWebRequest(r, post ? "POST" : "GET", std::string(url), std::move(names),
                        kind == engine::WebDevice::Kind::Picture ? "picture" : post ? "form" : "text");
  }
  W().GetDevices().web->Start(r, kind, std::string(url), fields);
  return r;
}
}  // namespace
std::shared_ptr<WebRequest> Get(std::string_view url) { return Start(engine::WebDevice::Kind::Text, url, {}); }
std::shared_ptr<WebRequest> GetTexture(std::string_view url) {
  return Start(engine::WebDevice::Kind::Picture, url, {});
}
std::shared_ptr<WebRequest> PostForm(std::string_view url, const FormFields& fields) {
  return Start(engine::WebDevice::Kind::Post, url, fields);
}
}  // namespace Web

// --- options --------------------------------------------------------------------------------

namespace Options {
const PlayerOptions& Get() { return W().GetDevices().options->Values(); }
void Set(const PlayerOptions& options) { W().GetDevices().options->SetValues(options); }
const std::vector<std::string>& Actions() { return W().GetDevices().options->Actions(); }
std::string ControlOf(const std::string& action) { return W().GetDevices().options->ControlOf(action); }
// Returns the first other action, in the order of Actions(), that has the same control, or an
// empty string when there is none. With Jump and Use both on Space, asking for Jump gives Use, and
// asking for Use gives Jump.
std::string ConflictOf(const std::string& action) {
  engine::OptionsDevice& o = *W().GetDevices().options;
  const std::string mine = o.ControlOf(action);
  // Two actions without a control would otherwise compare equal and be reported as a conflict.
  if (mine.empty()) return {};
  for (const std::string& other : o.Actions())
    if (other != action && o.ControlOf(other) == mine) return other;
  return {};
}
void BeginRebind(const std::string& action) { W().GetDevices().options->BeginRebind(action); }
std::string Rebinding() { return W().GetDevices().options->Rebinding(); }
void ResetBindings() { W().GetDevices().options->ResetBindings(); }
std::string TakeProblem() { return W().GetDevices().options->TakeProblem(); }
}  // namespace Options

}  // namespace zk
