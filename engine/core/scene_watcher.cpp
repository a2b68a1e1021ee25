// Scenes that reload while they play: the files' change times, the merge of a new build into the
// running scene, and the references carried over.
#include "engine/core/scene_watcher.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <span>
#include <sstream>
#include <system_error>

#include "engine/core/physics_bridge.h"
#include "engine/core/scene_loader.h"
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk::engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The name an object of the file gets: its own, else its template's.
std::string NameOf(const json& j, const std::map<std::string, std::string>& templates) {
  if (j.is_object() && j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
  if (j.is_object() && j.contains("template") && j["template"].is_string()) {
    auto it = templates.find(j["template"].get<std::string>());
    if (it != templates.end()) {
      const json t = json::parse(it->second, nullptr, false);
      if (t.is_object() && t.contains("name") && t["name"].is_string()) return t["name"].get<std::string>();
    }
  }
  return "";
}

const json& ChildrenOf(const json& j) {
  static const json none = json::array();
  if (j.is_object() && j.contains("children") && j["children"].is_array()) return j["children"];
  if (j.is_object() && j.contains("objects") && j["objects"].is_array()) return j["objects"];
  return none;
}

// The k-th object named `name` in a list (0 for the first).
SceneObject* Nth(std::span<SceneObject* const> list, const std::string& name, int k) {
  for (SceneObject* o : list)
    if (o->Name() == name && k-- == 0) return o;
  return nullptr;
}

std::string PathOf(const SceneObject* o) {
  std::string p = o->Name();
  for (const SceneObject* a = o->Parent(); a; a = a->Parent()) p = a->Name() + "/" + p;
  return p;
}

void Subtree(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (SceneObject* c : o->Children()) Subtree(c, out);
}

// Points every reference of a component that leads to a key of `remap` at its value instead.
class Repointer : public Describer {
 public:
  explicit Repointer(const std::map<SceneObject*, SceneObject*>& remap) : remap_(remap) {}
  void Field(const char*, FieldSlot slot, FieldKind) override {
    if (auto* r = std::get_if<RefSlot>(&slot)) {
      if (SceneObject* to = Target(r->target())) r->bind(to);
    } else if (auto* l = std::get_if<RefListSlot>(&slot)) {
      for (std::size_t i = 0; i < l->size(); ++i)
        if (SceneObject* to = Target(l->target(i))) l->bind(i, to);
    }
  }
  void Operation(const char*, OpInvoker) override {}

 private:
  SceneObject* Target(SceneObject* from) const {
    if (!from) return nullptr;
    auto it = remap_.find(from);
    return it == remap_.end() ? nullptr : it->second;
  }
  const std::map<SceneObject*, SceneObject*>& remap_;
};

}  // namespace

std::string SceneWatcher::ScenePath() const { return world_.Config().assetsDir + "/scenes/" + scene_ + ".json"; }
std::string SceneWatcher::TemplatePath(const std::string& name) const {
  return world_.Config().assetsDir + "/templates/" + name + ".json";
}

SceneWatcher::Stamp SceneWatcher::StampOf(const std::string& path) const {
  Stamp s;
  std::error_code ec;
  s.time = fs::last_write_time(path, ec);
  if (ec) return s;
  s.size = fs::file_size(path, ec);
  s.exists = !ec;
  return s;
}

void SceneWatcher::CollectTemplates(const json& j, std::map<std::string, std::string>& into) const {
  if (j.is_object()) {
    if (j.contains("template") && j["template"].is_string()) {
      const std::string name = j["template"].get<std::string>();
      if (IsPlainAssetName(name) && !into.count(name)) {
        into[name] = ReadText(TemplatePath(name));
        const json t = json::parse(into[name], nullptr, false);
        if (!t.is_discarded()) CollectTemplates(t, into);
      }
    }
    for (auto it = j.begin(); it != j.end(); ++it) CollectTemplates(it.value(), into);
  } else if (j.is_array()) {
    for (const json& e : j) CollectTemplates(e, into);
  }
}

void SceneWatcher::Remember() {
  scene_ = world_.SceneName();
  doc_ = json::parse(ReadText(ScenePath()), nullptr, false);
  templates_.clear();
  CollectTemplates(doc_, templates_);
  stamps_.clear();
  stamps_[ScenePath()] = StampOf(ScenePath());
  for (const auto& [name, text] : templates_) stamps_[TemplatePath(name)] = StampOf(TemplatePath(name));
}

std::string SceneWatcher::Own(const json& j, const std::map<std::string, std::string>& templates) const {
  json own = j;
  if (own.is_object()) own.erase("children");
  std::string out = own.dump();
  // The templates it names, and theirs: a change in one is a change of every object built from it.
  std::map<std::string, std::string> used;
  CollectTemplates(own, used);
  for (const auto& [name, text] : used) {
    auto it = templates.find(name);
    out += "\n" + name + "\n" + (it != templates.end() ? it->second : text);
  }
  return out;
}

bool SceneWatcher::HoldsThePlayer(const SceneObject& o) {
  if (o.Tag() == "Player" || o.Tag() == "MainCamera") return true;
  for (const SceneObject* c : o.Children())
    if (HoldsThePlayer(*c)) return true;
  return false;
}

void SceneWatcher::Poll() {
  if (world_.SceneName().empty()) return;
  if (world_.SceneName() != scene_) {
    Remember();  // a scene loaded the ordinary way: watch its files from now on
    lastLook_ = world_.RealTime();
    return;
  }
  if (world_.RealTime() - lastLook_ < kLookSeconds) return;
  LookNow();
}

bool SceneWatcher::LookNow() {
  lastLook_ = world_.RealTime();
  if (world_.SceneName() != scene_) Remember();
  bool changed = false;
  for (const auto& [path, stamp] : stamps_) changed = changed || StampOf(path) != stamp;
  if (!changed) return false;
  std::string error;
  if (!Reload(error)) {
    world_.Log("Scene \"" + scene_ + "\" was not reloaded: " + error);
    world_.Notices().Push({"The scene was not reloaded: " + error, {}});
    world_.Trace("scene.reload_failed", {{"scene", scene_}, {"error", error}});
    // Looked at: the same faulty files are not told again until they change once more.
    for (auto& [path, stamp] : stamps_) stamp = StampOf(path);
  }
  return true;
}

bool SceneWatcher::Reload(std::string& error) {
  world_.MakeCurrent();
  const std::string text = ReadText(ScenePath());
  const json next = json::parse(text, nullptr, false);
  if (next.is_discarded()) {
    error = "assets/scenes/" + scene_ + ".json is not valid JSON";
    return false;
  }
  // The running scene's roots, before the new build stands beside them.
  std::vector<SceneObject*> liveRoots;
  for (SceneObject* o : world_.Objects())
    if (!o->Parent() && !o->IsDestroyed()) liveRoots.push_back(o);
  // Templates are read again from their files; a faulty one leaves the old ones in use.
  std::map<std::string, json> oldTemplates = world_.Loader().TakeTemplates();
  std::vector<SceneObject*> built;
  if (!world_.Loader().BuildScene(scene_, built, error)) {
    world_.Loader().RestoreTemplates(std::move(oldTemplates));
    return false;
  }
  std::map<std::string, std::string> nextTemplates;
  CollectTemplates(next, nextTemplates);

  // What to do, worked out before anything moves.
  struct Plan {
    std::vector<std::pair<SceneObject*, SceneObject*>> adds;      // built object, live parent (none: a root)
    std::vector<std::pair<SceneObject*, SceneObject*>> replaces;  // built object, live object
    std::vector<SceneObject*> removes;
  } plan;
  std::function<void(const json&, const json&, SceneObject*, std::span<SceneObject* const>,
                     std::span<SceneObject* const>)>
      merge = [&](const json& oldList, const json& newList, SceneObject* liveParent,
                  std::span<SceneObject* const> liveList, std::span<SceneObject* const> builtList) {
        std::map<std::string, int> seenNew, seenOld;
        for (const json& nj : newList) {
          const std::string name = NameOf(nj, nextTemplates);
          const int k = seenNew[name]++;
          SceneObject* b = Nth(builtList, name, k);
          const json* oj = nullptr;
          int ko = 0;
          for (const json& cand : oldList)
            if (NameOf(cand, templates_) == name && ko++ == k) {
              oj = &cand;
              break;
            }
          if (!oj) {
            if (b) plan.adds.push_back({b, liveParent});
            continue;
          }
          SceneObject* l = Nth(liveList, name, k);
          if (!l || !b) continue;  // gone while playing (a killed ad stays killed)
          if (Own(*oj, templates_) == Own(nj, nextTemplates) || HoldsThePlayer(*l)) {
            merge(ChildrenOf(*oj), ChildrenOf(nj), l, l->Children(), b->Children());
          } else {
            plan.replaces.push_back({b, l});
          }
        }
        for (const json& oj : oldList) {
          const std::string name = NameOf(oj, templates_);
          const int k = seenOld[name]++;
          int kn = 0;
          bool stays = false;
          for (const json& cand : newList) stays = stays || (NameOf(cand, nextTemplates) == name && kn++ == k);
          if (stays) continue;
          if (SceneObject* l = Nth(liveList, name, k); l && !HoldsThePlayer(*l)) plan.removes.push_back(l);
        }
      };
  merge(ChildrenOf(doc_), ChildrenOf(next), nullptr, liveRoots, built);

  // References: live ones to a replaced object follow it to its new build; the new build's own
  // ones to objects of its file that are not kept lead to the running scene's objects instead.
  std::set<SceneObject*> kept;
  for (auto& [b, p] : plan.adds) kept.insert(b);
  for (auto& [b, l] : plan.replaces) kept.insert(b);
  std::set<SceneObject*> keptAll;
  for (SceneObject* k : kept) {
    std::vector<SceneObject*> sub;
    Subtree(k, sub);
    keptAll.insert(sub.begin(), sub.end());
  }
  std::map<std::string, SceneObject*> liveByPath;
  for (SceneObject* o : world_.Objects())
    if (!o->IsDestroyed() && std::find(built.begin(), built.end(), o) == built.end()) {
      SceneObject* root = o;
      while (root->Parent()) root = root->Parent();
      if (std::find(built.begin(), built.end(), root) == built.end()) liveByPath.emplace(PathOf(o), o);
    }
  std::map<SceneObject*, SceneObject*> remap;
  for (SceneObject* b : built) {
    std::vector<SceneObject*> sub;
    Subtree(b, sub);
    for (SceneObject* o : sub) {
      if (keptAll.count(o)) continue;
      auto it = liveByPath.find(PathOf(o));
      if (it != liveByPath.end()) remap[o] = it->second;
    }
  }
  for (auto& [b, l] : plan.replaces) remap[l] = b;

  // Apply: the new objects and the rebuilt ones take their places, the removed and replaced go.
  for (auto& [b, p] : plan.adds) b->SetParent(p, false);
  for (auto& [b, l] : plan.replaces) b->SetParent(l->Parent(), false);
  Repointer repoint(remap);
  for (SceneObject* o : world_.Objects())
    for (auto& c : o->Components()) c->Describe(repoint);
  for (SceneObject* l : plan.removes) world_.DestroyImmediate(l);
  for (auto& [b, l] : plan.replaces) world_.DestroyImmediate(l);
  for (SceneObject* b : built)
    if (!kept.count(b)) world_.DestroyImmediate(b);
  world_.Physics().OnSceneLoaded();  // walls and floors may have moved: the walkable space again

  last_ = {static_cast<int>(plan.adds.size()), static_cast<int>(plan.removes.size()),
           static_cast<int>(plan.replaces.size())};
  const std::string what = std::to_string(last_.added) + " new, " + std::to_string(last_.removed) + " gone, " +
                           std::to_string(last_.rebuilt) + " rebuilt";
  world_.Log("Scene \"" + scene_ + "\" reloaded: " + what);
  world_.Notices().Push({"Scene reloaded: " + what, {}});
  world_.Trace("scene.reloaded", {{"scene", scene_},
                                  {"added", static_cast<double>(last_.added)},
                                  {"removed", static_cast<double>(last_.removed)},
                                  {"rebuilt", static_cast<double>(last_.rebuilt)}});
  Remember();
  return true;
}

}  // namespace zk::engine
