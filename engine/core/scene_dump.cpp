// World dump for replays and tests.
#include "engine/core/scene_dump.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk::engine {

namespace {
using ojson = nlohmann::ordered_json;

// Rounded so that dumps stay readable and free of last-digit noise.
double Round(double v) {
  double r = std::round(v * 10000.0) / 10000.0;
  return r == 0 ? 0.0 : r;  // no "-0"
}
ojson V3(Vec3 v) { return ojson::array({Round(v.x), Round(v.y), Round(v.z)}); }
std::string ObjName(SceneObject* o) { return o ? o->Name() : std::string(); }

class Dumper : public Describer {
 public:
  ojson out = ojson::object();
  void Operation(const char*, OpInvoker) override {}
  void Field(const char* name, FieldSlot slot, FieldKind) override {
    std::visit([&](auto&& s) { out[name] = Value(s); }, slot);
  }

 private:
  ojson Value(int* p) { return *p; }
  ojson Value(float* p) { return Round(*p); }
  ojson Value(bool* p) { return *p; }
  ojson Value(std::string* p) { return *p; }
  ojson Value(LayerMask* p) { return p->bits; }
  ojson Value(Vec2* p) { return ojson::array({Round(p->x), Round(p->y)}); }
  ojson Value(Vec3* p) { return V3(*p); }
  ojson Value(Color* p) { return ojson::array({Round(p->r), Round(p->g), Round(p->b), Round(p->a)}); }
  ojson Value(TemplateRef* p) { return p->name; }
  ojson Value(TextureRef* p) { return p->runtimeId ? "runtime:" + std::to_string(p->runtimeId) : p->path; }
  ojson Value(ClipRef* p) { return p->path; }
  template <class T>
  ojson Value(std::vector<T>* p) {
    ojson a = ojson::array();
    for (T& e : *p) a.push_back(Value(&e));
    return a;
  }
  ojson Value(std::vector<OpBinding>* p) {
    ojson a = ojson::array();
    for (OpBinding& b : *p) a.push_back(ObjName(b.target.Get()) + "." + b.operation);
    return a;
  }
  ojson Value(RefSlot& s) {
    SceneObject* o = s.target();
    return o ? ojson(o->Name()) : ojson(nullptr);
  }
  ojson Value(RefListSlot& s) {
    ojson a = ojson::array();
    for (std::size_t i = 0; i < s.size(); ++i) {
      SceneObject* o = s.target(i);
      a.push_back(o ? ojson(o->Name()) : ojson(nullptr));
    }
    return a;
  }
};
}  // namespace

std::string DumpWorld(const World& world) {
  ojson root = ojson::object();
  root["scene"] = world.SceneName();
  root["frame"] = world.FrameCount();
  root["gameTime"] = Round(world.GameTime());
  ojson objects = ojson::array();
  for (SceneObject* o : world.Objects()) {
    ojson jo = ojson::object();
    jo["name"] = o->Name();
    jo["tag"] = o->Tag();
    jo["active"] = o->ActiveInHierarchy();
    jo["position"] = V3(o->Position());
    ojson scripts = ojson::array();
    for (const auto& c : o->Components()) {
      auto* s = dynamic_cast<Script*>(c.get());
      if (!s) continue;
      Dumper d;
      s->Describe(d);
      ojson js = ojson::object();
      js["type"] = s->TypeName();
      js["enabled"] = s->Enabled();
      js["fields"] = d.out;
      scripts.push_back(js);
    }
    if (!scripts.empty()) jo["scripts"] = scripts;
    objects.push_back(jo);
  }
  root["objects"] = objects;
  // The video clocks: which file each player shows and how far into it it is.
  ojson videos = ojson::array();
  for (SceneObject* o : world.Objects()) {
    for (VideoPlayer* v : o->GetComponents<VideoPlayer>()) {
      videos.push_back({{"object", o->Name()}, {"file", v->File()}, {"playing", v->IsPlaying()},
                        {"looping", v->Looping()}, {"time", Round(v->Time())}, {"length", Round(v->Length())}});
    }
  }
  if (!videos.empty()) root["videos"] = videos;
  return root.dump(1) + "\n";
}

}  // namespace zk::engine
