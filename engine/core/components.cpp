// The engine's own components: their scene fields and the calls that reach the devices.
#include <algorithm>
#include <atomic>

#include "engine/core/animator_system.h"
#include "engine/core/object_address.h"
#include "engine/core/physics_bridge.h"
#include "engine/core/utf8.h"
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk {

namespace {
// Gives the engine's components their scene fields, through the Describe methods, and their
// run-time behaviour. The physics and navigation setters only store a value and call TouchPhysics
// on the world, while sounds go straight to the world's audio device and videos are opened by the
// world and closed on its video device. The world is found through the component's object, so
// these calls need a component that has one. Animators, sounds and videos report what changed
// through TraceAbout, and the widgets pass a player's action on to their bindings through
// RunBindings.
engine::World& W(const Component& c) { return engine::WorldOf(c.Object()); }

// Traces an event about a component's object (only while someone listens).
void TraceAbout(const Component& c, const char* event, engine::TraceFields fields) {
  // Attachment is tested first because W goes through the object. The object's path is built last,
  // so that it costs nothing while tracing is off.
  if (!c.Attached()) return;
  engine::World& w = W(c);
  if (!w.Tracing()) return;
  // The object goes in front, so an event reads as its object's path first and then the caller's
  // own fields in their order.
  fields.insert(fields.begin(), {"object", engine::ObjectPath(c.Object())});
  w.Trace(event, std::move(fields));
}

// Sends each binding's operation to its target in list order. A binding without a target is
// skipped and the ones after it still run.
void RunBindings(std::vector<OpBinding>& bindings) {
  for (OpBinding& b : bindings) {
    if (!b.target) continue;
    SendNamedMessage(b.target.Get(), b.operation, b.arg);
  }
}
}  // namespace

// --- physics ----------------------------------------------------------------------------------

void Collider::Changed() {
  // The flag marks this one collider as changed, and TouchPhysics lets the world know that there
  // is something to look at.
  dirty_ = true;
  W(*this).TouchPhysics();
}
void Collider::SetEnabled(bool on) {
  // Setting the value it already has must stay free: a Script may do so every frame without
  // marking the collider dirty.
  if (enabled_ != on) {
    enabled_ = on;
    Changed();
  }
}
void Collider::SetTrigger(bool on) {
  if (trigger_ != on) {
    trigger_ = on;
    Changed();
  }
}
// The fields shared by every shape. The box, sphere and capsule call this first and then add their
// own.
void Collider::Describe(Describer& d) {
  d.PerScene("center", center_);
  d.PerScene("enabled", enabled_);
  d.PerScene("isTrigger", trigger_);
}
void BoxCollider::Describe(Describer& d) {
  Collider::Describe(d);
  d.PerScene("size", size_);
}
void SphereCollider::Describe(Describer& d) {
  Collider::Describe(d);
  d.PerScene("radius", radius_);
}
void CapsuleCollider::Describe(Describer& d) {
  Collider::Describe(d);
  d.PerScene("radius", radius_);
  d.PerScene("height", height_);
  d.PerScene("direction", direction_);
}

// Unlike the collider's setters this compares nothing, so setting the same value again marks the
// body dirty too.
void RigidBody::SetKinematic(bool on) {
  kinematic_ = on;
  dirty_ = true;
  W(*this).TouchPhysics();
}
void RigidBody::SetUseGravity(bool on) {
  gravity_ = on;
  dirty_ = true;
  W(*this).TouchPhysics();
}
Vec3 RigidBody::Velocity() const {
  // A velocity that was set and is still waiting is read back from here, so a Script that sets and
  // then reads gets its own value and not the older one of the physics.
  if (velocitySet_) return pendingVelocity_;
  return W(*this).Physics().Velocity(*this);
}
void RigidBody::SetVelocity(Vec3 v) {
  // A later call replaces the waiting velocity; it does not add to it.
  pendingVelocity_ = v;
  velocitySet_ = true;
  W(*this).TouchPhysics();
}
void RigidBody::AddImpulse(Vec3 impulse) {
  // Impulses add up while they wait: from zero, (0, 2, 0) and then (0, 3, 0) leave (0, 5, 0).
  // Assigning here would lose the first one.
  pendingImpulse_ += impulse;
  W(*this).TouchPhysics();
}
void RigidBody::Describe(Describer& d) {
  d.PerScene("isKinematic", kinematic_);
  d.PerScene("useGravity", gravity_);
  d.PerScene("mass", mass_);
  d.PerScene("drag", drag_);
}

// A hit on something that has a rigid body counts for the body's object. Without a body the answer
// is the stored object, even when that is null.
SceneObject* RayHit::BodyObject() const {
  if (body) return &body->Object();
  return object;
}

// --- navigation -------------------------------------------------------------------------------

bool NavAgent::SetDestination(Vec3 destination) {
  // Asking again for the destination it already has starts no new path (chasers ask every frame).
  if (hasDestination_ && destination == destination_) return true;
  // hasDestination_ makes the very first request count as new even when it equals the initial
  // value of destination_. stopped_ is not touched, so a stopped agent given a new destination
  // still needs Resume.
  destination_ = destination;
  hasDestination_ = true;
  destinationChanged_ = true;
  W(*this).TouchPhysics();
  return true;
}
// Only the flag changes: the destination is kept, so Resume needs no new SetDestination.
void NavAgent::Stop() {
  stopped_ = true;
  W(*this).TouchPhysics();
}
void NavAgent::Resume() {
  stopped_ = false;
  W(*this).TouchPhysics();
}
bool NavAgent::PathPending() const { return W(*this).Physics().PathPending(*this); }
Vec3 NavAgent::Velocity() const { return W(*this).Physics().Velocity(*this); }
float NavAgent::RemainingDistance() const { return W(*this).Physics().RemainingDistance(*this); }
void NavAgent::SetSpeed(float speed) {
  speed_ = speed;
  dirty_ = true;
  W(*this).TouchPhysics();
}
void NavAgent::OnEnabledChanged() { dirty_ = true; }
void NavAgent::Describe(Describer& d) {
  d.PerScene("speed", speed_);
  d.PerScene("acceleration", acceleration_);
  d.PerScene("angularSpeed", angularSpeed_);
  d.PerScene("stoppingDistance", stoppingDistance_);
  d.PerScene("radius", radius_);
}

// --- rendering --------------------------------------------------------------------------------

MeshKind MeshRenderer::Mesh() const {
  // The mesh is kept as the name scenes use and turned into a kind on each call. A name not listed
  // here, an empty one included, gives a box.
  if (mesh_ == "quad") return MeshKind::Quad;
  if (mesh_ == "sphere") return MeshKind::Sphere;
  if (mesh_ == "capsule") return MeshKind::Capsule;
  if (mesh_ == "cylinder") return MeshKind::Cylinder;
  return MeshKind::Box;
}
void MeshRenderer::SetMesh(MeshKind kind) {
  // The kind itself is the index, so the names must stand in the order of MeshKind's values. A new
  // kind needs its name here and its own test in Mesh.
  static const char* names[] = {"box", "quad", "sphere", "capsule", "cylinder"};
  mesh_ = names[static_cast<int>(kind)];
}
void MeshRenderer::Describe(Describer& d) {
  d.PerScene("enabled", enabled_);
  d.PerScene("mesh", mesh_);
  // The plain names describe the first material and "color2" the colour of the second, so
  // materials_ must hold at least two entries.
  d.PerScene("color", materials_[0].color);
  d.PerScene("texture", materials_[0].mainTexture);
  d.PerScene("unlit", materials_[0].unlit);
  d.PerScene("color2", materials_[1].color);
  d.PerScene("viewModel", viewModel_);
  d.PerScene("model", model_);
  d.PerScene("tile", tile_);
  d.PerScene("sign", sign_);
}
void Camera::Describe(Describer& d) {
  d.PerScene("fieldOfView", fieldOfView);
  d.PerScene("near", nearPlane);
  d.PerScene("far", farPlane);
  d.PerScene("background", background);
  d.PerScene("skyTop", skyTop);
  d.PerScene("sky", sky);
}
void Light::Describe(Describer& d) {
  d.PerScene("color", color);
  d.PerScene("intensity", intensity);
  d.PerScene("ambient", ambient);
  d.PerScene("fog", fog);
  d.PerScene("fogStart", fogStart);
  d.PerScene("fogEnd", fogEnd);
  d.PerScene("shadows", shadows);
}
void PointLight::Describe(Describer& d) {
  d.PerScene("color", color);
  d.PerScene("intensity", intensity);
  d.PerScene("range", range);
}

// --- animation --------------------------------------------------------------------------------

void Animator::SetTrigger(std::string_view name) {
  // A trigger not seen before is created here as not pending. The old value has to be read before
  // it is overwritten, since it decides about the trace below.
  bool& pending = triggers_[std::string(name)];
  const bool was = pending;
  pending = true;
  // Every call counts, even on a pending trigger: two calls in a row for "Hit" leave one pending
  // trigger, a count two higher and a single trace.
  ++triggerCounts_[std::string(name)];
  // Setting a trigger that is still pending changes nothing a player could see.
  if (!was) TraceAbout(*this, "animator.trigger", {{"trigger", std::string(name)}});
}
void Animator::ResetTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  // A trigger never set and one no longer pending are both left alone and not traced. The count of
  // TriggerCount is not lowered by a reset.
  if (it == triggers_.end() || !it->second) return;
  it->second = false;
  TraceAbout(*this, "animator.reset", {{"trigger", std::string(name)}});
}
void Animator::SetBool(std::string_view name, bool value) {
  auto [it, added] = bools_.try_emplace(std::string(name), value);
  // A name set for the first time goes on to the trace even when the value is false, although
  // GetBool already answered false for it.
  if (!added && it->second == value) return;  // traced when it changes
  it->second = value;
  TraceAbout(*this, "animator.bool", {{"name", std::string(name)}, {"value", value}});
}
bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}
double Animator::StateLength() const {
  // Both a missing controller and a state the controller does not know end in a null state, and so
  // in a length of 0.
  const engine::AnimatorState* s = controller_ ? controller_->Find(state_) : nullptr;
  return s ? s->length : 0;
}
int Animator::TriggerCount(std::string_view name) const {
  auto it = triggerCounts_.find(name);
  return it == triggerCounts_.end() ? 0 : it->second;
}
void Animator::Describe(Describer& d) {
  d.PerScene("controller", controllerName_);
  d.Runtime("state", state_);
}

// --- audio ------------------------------------------------------------------------------------

void AudioSource::PlayOneShot(const ClipRef& clip, float volumeScale) {
  // The voice of a one-shot is not kept. One-shots can therefore overlap each other and the
  // source's main clip, and neither Stop nor IsPlaying knows of them.
  if (!Enabled() || !Object().ActiveInHierarchy() || clip.Empty()) return;
  // The scale multiplies the source's own volume: 0.5 with a scale of 0.5 plays at 0.25.
  W(*this).GetDevices().audio->Play(clip, volume_ * volumeScale, false, spatial_, Object().Position());
  TraceAbout(*this, "sound.play", {{"clip", clip.path}, {"loop", false}, {"oneShot", true}});
}
void AudioSource::Play() {
  if (!Enabled() || !Object().ActiveInHierarchy() || clip_.Empty()) return;
  auto& dev = *W(*this).GetDevices().audio;
  // The old voice has to stop before its id is overwritten; afterwards nothing here could stop it,
  // and a looping clip would go on.
  if (voice_) dev.Stop(voice_);
  voice_ = dev.Play(clip_, volume_, loop_, spatial_, Object().Position());
  // Set even when the device returned 0 for no voice, so that Stop still traces an end for each
  // start that was traced.
  started_ = true;
  TraceAbout(*this, "sound.play", {{"clip", clip_.path}, {"loop", loop_}, {"oneShot", false}});
}
void AudioSource::Stop() {
  // The device is asked only when there is a voice, while started_ decides about the trace. A
  // second Stop in a row does neither.
  if (voice_) W(*this).GetDevices().audio->Stop(voice_);
  voice_ = 0;
  if (!started_) return;
  started_ = false;
  TraceAbout(*this, "sound.stop", {{"clip", clip_.path}});
}
bool AudioSource::IsPlaying() const { return voice_ && W(*this).GetDevices().audio->IsPlaying(voice_); }
void AudioSource::OnEnabledChanged() {
  // Switched on again, a source that plays on awake starts over (the menu music's switch).
  if (!Enabled()) {
    Stop();
  } else if (playOnAwake_ && Attached() && Object().ActiveInHierarchy() && !IsPlaying()) {
    Play();
  }
}
void AudioSource::Describe(Describer& d) {
  d.PerScene("clip", clip_);
  d.PerScene("loop", loop_);
  d.PerScene("spatial", spatial_);
  d.PerScene("playOnAwake", playOnAwake_);
  d.PerScene("volume", volume_);
}

// --- video ------------------------------------------------------------------------------------

void VideoPlayer::SetFile(std::string file) {
  // Stopping comes before the new name is stored, so that the trace of the stop still names the
  // file that was playing.
  if (playing_) Stop();
  file_ = std::move(file);
  TraceAbout(*this, "video.source", {{"file", file_}});
  if (playOnAwake_ && Attached() && Object().ActiveInHierarchy()) Play();
}
void VideoPlayer::Play() {
  if (!Enabled() || file_.empty() || !Attached()) return;
  static std::atomic<int> nextId{1};  // shared by the Worlds of every thread
  // The id is given at the first Play and then kept, so the device knows this player by the same
  // number whatever file it plays. 0 means that none was given yet.
  if (id_ == 0) id_ = nextId++;
  W(*this).StartVideo(*this);
  // playing_ is not set in this method, so it is read only after StartVideo. A video that is not
  // playing by then leaves no trace of a play.
  if (playing_) TraceAbout(*this, "video.play", {{"file", file_}, {"loop", looping_}});
}
void VideoPlayer::Stop() {
  // The device is told only about a player that is playing and attached, but the flag below falls
  // in every case. The id stays for the next Play.
  if (playing_ && Attached()) {
    W(*this).GetDevices().video->Close(id_);
    TraceAbout(*this, "video.stop", {{"file", file_}});
  }
  playing_ = false;
}
void VideoPlayer::OnEnabledChanged() {
  // Switching the player on again starts nothing here, unlike an AudioSource that plays on awake.
  if (!Enabled()) Stop();
}
void VideoPlayer::Describe(Describer& d) {
  d.PerScene("file", file_);
  d.PerScene("looping", looping_);
  d.PerScene("playOnAwake", playOnAwake_);
  d.Runtime("playing", playing_);
  d.Runtime("time", time_);
  d.Runtime("length", length_);
}

// --- widgets ----------------------------------------------------------------------------------

void UIRect::Describe(Describer& d) {
  d.PerScene("anchorMin", anchorMin);
  d.PerScene("anchorMax", anchorMax);
  d.PerScene("pivot", pivot);
  d.PerScene("offset", offset);
  d.PerScene("size", size);
  d.PerScene("order", order);
  d.PerScene("fitWidth", fitWidth);
  d.PerScene("narrowFit", narrowFit);
  d.PerScene("narrowOffset", narrowOffset);
  d.PerScene("narrowSize", narrowSize);
}
TextAlign Text::Align() const {
  static const std::pair<const char*, TextAlign> names[] = {
      {"top-left", TextAlign::TopLeft}, {"top", TextAlign::Top},       {"top-right", TextAlign::TopRight},
      {"left", TextAlign::Left},        {"center", TextAlign::Center}, {"right", TextAlign::Right},
      {"bottom-left", TextAlign::BottomLeft}, {"bottom", TextAlign::Bottom},
      {"bottom-right", TextAlign::BottomRight}};
  for (const auto& [n, a] : names)
    if (alignment == n) return a;
  // A word that is not in the table, an empty one included, aligns left.
  return TextAlign::Left;
}
void Text::Describe(Describer& d) {
  d.PerScene("text", text);
  d.PerScene("color", color);
  d.PerScene("fontSize", fontSize);
  d.PerScene("alignment", alignment);
  d.PerScene("bold", bold);
}
void Image::Describe(Describer& d) {
  d.PerScene("color", color);
  d.PerScene("sprite", sprite);
}
void RawImage::Describe(Describer& d) {
  d.PerScene("color", color);
  d.PerScene("texture", texture);
}
void Slider::Describe(Describer& d) {
  d.PerScene("value", value);
  d.PerScene("minValue", minValue);
  d.PerScene("maxValue", maxValue);
  d.PerScene("fillColor", fillColor);
  d.PerScene("backColor", backColor);
}
void Toggle::Click() {
  if (!Enabled()) return;
  // The value flips before the bindings run, so an operation that reads the toggle sees the new
  // state.
  isOn = !isOn;
  RunBindings(onValueChanged);
}
void Toggle::Describe(Describer& d) {
  d.PerScene("isOn", isOn);
  d.PerScene("onValueChanged", onValueChanged);
}

// Applies one batch of typing in a fixed order: erase, then the typed characters, then submit.
// With a full field, an erase thus makes room for a character typed in the same call.
void InputField::Type(std::string_view typed, bool erase, bool submit) {
  if (!focused || !Enabled() || !Object().ActiveInHierarchy()) return;
  if (erase && !text.empty()) {
    // Drop one whole UTF-8 character: its continuation bytes, then its lead byte.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    // For "é", the bytes C3 A9, the loop above removes A9 and this line C3. A plain ASCII letter
    // skips the loop and is removed here alone.
    if (!text.empty()) text.pop_back();
  }
  // The limit counts characters, not bytes; only whole, well-formed characters go in.
  std::size_t count = engine::Utf8Characters(text);
  for (std::size_t i = 0; i < typed.size();) {
    const std::size_t n = engine::Utf8CharLength(typed.substr(i));
    if (n == 0) {
      ++i;  // a byte that begins no character is no text
      continue;
    }
    const std::string_view character = typed.substr(i, n);
    i += n;
    if (n == 1 && static_cast<unsigned char>(character[0]) < 0x20) continue;  // control characters are not text
    // A limit of 0 or less means no limit. With a limit of 5, "abcd" and a typed "xyz" give
    // "abcdx": the count reaches 5 and the rest is dropped, but a submit is still carried out.
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    text += character;
    ++count;
  }
  if (submit) {
    // Focus goes before the bindings run, so an operation may give it back to the field, and that
    // choice stands.
    focused = false;
    RunBindings(onEndEdit);
  }
}
void InputField::Describe(Describer& d) {
  d.PerScene("text", text);
  d.PerScene("placeholder", placeholder);
  d.PerScene("password", password);
  d.PerScene("characterLimit", characterLimit);
  d.PerScene("onEndEdit", onEndEdit);
}
void Button::Click() {
  // A click counts only when the button is enabled, interactable and active in the hierarchy;
  // otherwise no binding runs.
  if (!Enabled() || !interactable || !Object().ActiveInHierarchy()) return;
  RunBindings(onClick);
}
void Button::Describe(Describer& d) {
  d.PerScene("interactable", interactable);
  d.PerScene("onClick", onClick);
}

}  // namespace zk
