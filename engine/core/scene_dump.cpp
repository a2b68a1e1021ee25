// World dump for replays and tests.
#include "engine/core/scene_dump.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/object_address.h"
#include "engine/core/utf8.h"
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk::engine {

namespace {
// Keys sorted (std::map underneath), so that two dumps diff line by line.
using json = nlohmann::json;

// The dump being written asks for exact numbers (set for the length of one DumpWorld call).
thread_local bool tExactNumbers = false;

// Rounded so that dumps stay readable and free of last-digit noise.
double Round(double v) {
  if (tExactNumbers) return v == 0 ? 0.0 : v;  // still no "-0": its sign is not state
  double r = std::round(v * 10000.0) / 10000.0;
  return r == 0 ? 0.0 : r;  // no "-0"
}
json V2(Vec2 v) { return json::array({Round(v.x), Round(v.y)}); }
json V3(Vec3 v) { return json::array({Round(v.x), Round(v.y), Round(v.z)}); }
json Rgba(const Color& c) { return json::array({Round(c.r), Round(c.g), Round(c.b), Round(c.a)}); }
json Box(const ScreenBox& b) { return json::array({Round(b.x), Round(b.y), Round(b.width), Round(b.height)}); }
std::string ObjName(SceneObject* o) { return o ? o->Name() : std::string(); }

// Turns one script's fields into a JSON object: Describe calls Field for each, and the matching
// Value overload converts what the slot points at.
class Dumper : public Describer {
 public:
  json out = json::object();
  // Operations are actions rather than state, so they leave nothing in the dump.
  void Operation(const char*, OpInvoker) override {}
  void Field(const char* name, FieldSlot slot, FieldKind) override {
    // The visit needs an overload of Value for each alternative of FieldSlot; adding an
    // alternative without one stops the build.
    std::visit([&](auto&& s) { out[name] = Value(s); }, slot);
  }

 private:
  json Value(int* p) { return *p; }
  json Value(float* p) { return Round(*p); }
  json Value(bool* p) { return *p; }
  json Value(std::string* p) { return *p; }
  json Value(LayerMask* p) { return p->bits; }
  json Value(Vec2* p) { return V2(*p); }
  json Value(Vec3* p) { return V3(*p); }
  json Value(Color* p) { return Rgba(*p); }
  json Value(TemplateRef* p) { return p->name; }
  // A nonzero runtime id wins over the path, giving for example "runtime:3".
  json Value(TextureRef* p) { return p->runtimeId ? "runtime:" + std::to_string(p->runtimeId) : p->path; }
  json Value(ClipRef* p) { return p->path; }
  // Converts element by element through the other overloads, so a list of vectors becomes an array
  // of arrays.
  template <class T>
  json Value(std::vector<T>* p) {
    json a = json::array();
    for (T& e : *p) a.push_back(Value(&e));
    return a;
  }
  // Being no template, this overload is preferred over the general one for operation lists.
  json Value(std::vector<OpBinding>* p) {
    json a = json::array();
    // A binding reads as "Door.Open"; with its target gone it reads ".Open".
    for (OpBinding& b : *p) a.push_back(ObjName(b.target.Get()) + "." + b.operation);
    return a;
  }
  // References are written as the target's name, or null when there is none, so no memory address
  // enters the dump.
  json Value(RefSlot& s) {
    SceneObject* o = s.target();
    return o ? json(o->Name()) : json(nullptr);
  }
  json Value(RefListSlot& s) {
    json a = json::array();
    for (std::size_t i = 0; i < s.size(); ++i) {
      SceneObject* o = s.target(i);
      // An empty slot keeps its place as null, so later entries stay at their index.
      a.push_back(o ? json(o->Name()) : json(nullptr));
    }
    return a;
  }
};

std::string Picture(const TextureRef& t) { return t.runtimeId ? "runtime:" + std::to_string(t.runtimeId) : t.path; }

// What a player sees of a widget: its kind, whether it shows, its colour, text and value.
json Widget(Component& c, const WidgetPlaces* places) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  const bool visible = b && b->Enabled() && c.Object().ActiveInHierarchy();
  json w = json::object();
  w["kind"] = c.TypeName();
  w["visible"] = visible;
  if (visible && places) {
    if (auto it = places->rects.find(&c.Object()); it != places->rects.end()) w["rect"] = Box(it->second);
    if (dynamic_cast<Text*>(&c))
      if (auto it = places->textRects.find(&c.Object()); it != places->textRects.end()) w["textRect"] = Box(it->second);
  }
  if (auto* t = dynamic_cast<Text*>(&c)) {
    w["text"] = t->text;
    w["color"] = Rgba(t->color);
    w["fontSize"] = Round(t->fontSize);
  } else if (auto* i = dynamic_cast<Image*>(&c)) {
    w["color"] = Rgba(i->color);
    w["picture"] = Picture(i->sprite);
  } else if (auto* r = dynamic_cast<RawImage*>(&c)) {
    w["color"] = Rgba(r->color);
    w["picture"] = Picture(r->texture);
  } else if (auto* s = dynamic_cast<Slider*>(&c)) {
    w["value"] = Round(s->value);
    w["min"] = Round(s->minValue);
    w["max"] = Round(s->maxValue);
    w["color"] = Rgba(s->fillColor);
    w["interactable"] = b->Enabled();
  } else if (auto* g = dynamic_cast<Toggle*>(&c)) {
    w["value"] = g->isOn;
    w["interactable"] = b->Enabled();
  } else if (auto* f = dynamic_cast<InputField*>(&c)) {
    // A password field shows one star per character, here as on screen.
    const std::string shown = f->password ? std::string(Utf8Characters(f->text), '*') : f->text;
    w["text"] = shown;
    w["value"] = shown;
    w["placeholder"] = f->placeholder;
    w["password"] = f->password;
    w["focused"] = f->focused;
    w["interactable"] = b->Enabled();
  } else if (auto* n = dynamic_cast<Button*>(&c)) {
    w["interactable"] = n->interactable && b->Enabled();
  } else {
    return nullptr;
  }
  return w;
}

json Sound(AudioSource& a) {
  // A looping source plays from Play to Stop on every device; a clip played once plays as
  // long as the device says (the headless device plays it in no time).
  const bool playing = a.Started() && (a.Loop() || a.IsPlaying());
  // A braced list made only of pairs that begin with a string becomes a JSON object, not an array.
  return json{{"clip", a.Clip().path},  {"enabled", a.Enabled()}, {"looping", a.Loop()},
              {"playing", playing},     {"spatial", a.Spatial()}, {"volume", Round(a.Volume())}};
}

json AnimatorState(Animator& a) {
  json bools = json::object(), pending = json::array(), counts = json::object();
  for (const auto& [k, v] : a.Bools()) bools[k] = v;
  // Only triggers still set are listed, by name; the counts below include every entry the animator
  // reports.
  for (const auto& [k, v] : a.Triggers())
    if (v) pending.push_back(k);
  for (const auto& [k, v] : a.TriggerCounts()) counts[k] = v;
  return json{{"controller", a.ControllerName()}, {"enabled", a.Enabled()},   {"state", a.CurrentState()},
              {"bools", bools},                   {"triggers", pending},      {"triggerCounts", counts}};
}

json Video(VideoPlayer& v) {
  // With the player's clock: how far into the file it is, and the file's length.
  return json{{"file", v.File()},       {"looping", v.Looping()}, {"playing", v.IsPlaying()},
              {"enabled", v.Enabled()}, {"time", Round(v.Time())}, {"length", Round(v.Length())}};
}

json DumpObject(SceneObject* o, const std::string& path, const WidgetPlaces* places) {
  json jo = json::object();
  jo["name"] = o->Name();
  jo["path"] = path;
  jo["parent"] = o->Parent() ? json(ObjectPath(*o->Parent())) : json(nullptr);
  jo["tag"] = o->Tag();
  jo["layer"] = o->Layer();
  jo["active"] = o->ActiveInHierarchy();
  jo["activeSelf"] = o->ActiveSelf();
  jo["position"] = V3(o->Position());
  jo["localPosition"] = V3(o->LocalPosition());
  jo["localRotation"] = V3(o->LocalEulerAngles());
  jo["localScale"] = V3(o->LocalScale());
  json scripts = json::array(), widgets = json::array(), sounds = json::array(), animators = json::array(),
       videos = json::array();
  for (const auto& c : o->Components()) {
    if (auto* s = c->AsScript()) {
      Dumper d;
      s->Describe(d);
      scripts.push_back(json{{"type", s->TypeName()}, {"enabled", s->Enabled()}, {"fields", d.out}});
    } else if (auto* a = dynamic_cast<AudioSource*>(c.get())) {
      sounds.push_back(Sound(*a));
    } else if (auto* an = dynamic_cast<Animator*>(c.get())) {
      animators.push_back(AnimatorState(*an));
    } else if (auto* v = dynamic_cast<VideoPlayer*>(c.get())) {
      videos.push_back(Video(*v));
    } else if (json w = Widget(*c, places); !w.is_null()) {
      widgets.push_back(std::move(w));
    }
  }
  if (!scripts.empty()) jo["scripts"] = scripts;
  if (!widgets.empty()) jo["widgets"] = widgets;
  if (!sounds.empty()) jo["sounds"] = sounds;
  if (!animators.empty()) jo["animators"] = animators;
  if (!videos.empty()) jo["videos"] = videos;
  return jo;
}
}  // namespace

std::string DumpWorld(const World& world, DumpNumbers numbers, const WidgetPlaces* places) {
  struct ExactFor {
    explicit ExactFor(bool on) { tExactNumbers = on; }
    ~ExactFor() { tExactNumbers = false; }
  } exact(numbers == DumpNumbers::Exact);
  json root = json::object();
  root["scene"] = world.SceneName();
  root["frame"] = world.FrameCount();
  root["gameTime"] = Round(world.GameTime());
  root["timeScale"] = Round(world.TimeScale());
  root["cursor"] = json{{"locked", world.CursorLocked()}, {"visible", world.CursorVisible()}};
  // Objects by path; objects of the same path in creation order.
  std::vector<std::pair<std::string, SceneObject*>> order;
  order.reserve(world.Objects().size());
  for (SceneObject* o : world.Objects()) order.emplace_back(ObjectPath(*o), o);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  json objects = json::array();
  for (const auto& [path, o] : order) objects.push_back(DumpObject(o, path, places));
  root["objects"] = objects;
  // A text that is no UTF-8 (a document from the network, bytes from a script) is written with
  // its faulty bytes replaced, never the end of the dump.
  return root.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace zk::engine
