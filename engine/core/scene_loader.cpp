// Scene and template files: objects with name, tag, layer, activity, transform, components and
// children; fields set by name; references to objects of the same file or to templates.
#include "engine/core/scene_loader.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/core/component_registry.h"
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk::engine {

using nlohmann::json;

// The name becomes part of a path under the assets folder, so one that could lead elsewhere is
// refused: "../x" fails on its slash, ".." on its own test. A zero byte is refused because a C
// path ends there, and the file opened would not be the one named.
bool IsPlainAssetName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

namespace {

// Carries a finished message out of any depth of a build. It does not derive from std::exception:
// BuildFromJson catches it by its own type, undoes the build and hands the text on as `error`, so
// code that throws it has to run inside that try.
struct Fault {
  std::string message;
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string NumberText(const json& j) { return j.dump(); }

// A number within [-limit, limit]; infinities, NaN and absurd sizes are refused here, where
// the file and field can still be named, rather than breaking physics or navigation later.
float Num(const json& j, const std::string& what, double limit = kSceneNumberLimit) {
  if (!j.is_number()) throw Fault{what + " must be a number"};
  const double v = j.get<double>();
  // Compared as a double, before the narrowing below can round the value; a number equal to the
  // limit passes.
  if (!std::isfinite(v) || std::fabs(v) > limit)
    throw Fault{what + ": " + NumberText(j) + " is out of range (at most " + json(limit).dump() + " either way)"};
  return static_cast<float>(v);
}

// A single number fills all three axes, so "scale": 2 reads as (2, 2, 2). The caller's limit holds
// for each axis separately.
Vec3 ReadVec3(const json& j, const std::string& what, double limit = kSceneNumberLimit) {
  if (j.is_number()) {
    float v = Num(j, what, limit);
    return {v, v, v};
  }
  if (!j.is_array() || j.size() != 3) throw Fault{what + " must be [x, y, z]"};
  return {Num(j[0], what, limit), Num(j[1], what, limit), Num(j[2], what, limit)};
}

// A whole number that fits an int; larger values are an error, not a silent wrap.
int WholeNumber(const json& j, const std::string& what) {
  if (!j.is_number_integer()) throw Fault{what + " must be a whole number"};
  // The parser keeps non-negative numbers as unsigned and negative ones as signed, so each kind
  // has its own test. Read as signed, 2^63 would turn negative and could pass for a small number;
  // as unsigned it is plainly above 2147483647 and refused.
  if (j.is_number_unsigned() ? j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
                             : (j.get<std::int64_t>() < INT32_MIN || j.get<std::int64_t>() > INT32_MAX))
    throw Fault{what + ": " + NumberText(j) + " is out of range for a whole number"};
  return static_cast<int>(j.get<std::int64_t>());
}

Vec2 ReadVec2(const json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 2) throw Fault{what + " must be [x, y]"};
  return {Num(j[0], what), Num(j[1], what)};
}

// Hex pairs are divided by 255: "#ff8000" gives about (1, 0.502, 0), with alpha 1 because the last
// pair is absent. Numbers in a list are taken as they stand, so [255, 0, 0] is not the same colour
// as "#ff0000".
Color ReadColor(const json& j, const std::string& what) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      auto hex = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.f; };
      // std::stoi throws on a pair it cannot read; the empty catch lets control fall through to
      // the message that lists the accepted forms.
      try {
        return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
      } catch (...) {
      }
    }
    throw Fault{what + " must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]"};
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw Fault{what + " must be [r, g, b] or [r, g, b, a]"};
  return {Num(j[0], what), Num(j[1], what), Num(j[2], what), j.size() == 4 ? Num(j[3], what) : 1.f};
}

// Takes a number from 0 to 31 or a name, where a negative answer from LayerFromName means unknown.
// The upper bound matters to the LayerMask setter, which shifts 1u by the result: a shift of 32 or
// more is undefined for a 32-bit unsigned.
int ReadLayer(const json& j, const std::string& what) {
  if (j.is_number_integer()) {
    const bool inRange = j.is_number_unsigned() ? j.get<std::uint64_t>() <= 31
                                                : j.get<std::int64_t>() >= 0 && j.get<std::int64_t>() <= 31;
    if (!inRange) throw Fault{what + ": " + NumberText(j) + " is not a layer (0 to 31)"};
    return static_cast<int>(j.get<std::int64_t>());
  }
  if (j.is_string()) {
    int v = Physics::LayerFromName(j.get<std::string>());
    if (v < 0) throw Fault{what + ": unknown layer " + Quote(j.get<std::string>())};
    return v;
  }
  throw Fault{what + " must be a layer name or number"};
}

// A reference waiting for every object of the file to exist.
struct PendingRef {
  std::string where;
  // A bare object name, or a path when it holds a slash; ResolveRefs looks the two up in different
  // maps.
  std::string target;
  // Stores the object in the waiting field and returns false when the object does not suit it. It
  // may reach into the component being filled, so that component must still exist when ResolveRefs
  // runs.
  std::function<bool(SceneObject*)> bind;
  // Used for the message when `bind` refuses. Only the pointer is kept, so the text must outlive
  // this entry.
  const char* type;
};

// Sets a component's fields from its JSON object, by name.
class Binder : public Describer {
 public:
  // The JSON and the list of references are held by reference, so a Binder must not outlive
  // either. BindFields makes one for a single Describe call.
  Binder(const json& fields, std::string where, std::vector<PendingRef>& refs,
         std::function<bool(const std::string&)> templateExists)
      : fields_(fields), where_(std::move(where)), refs_(refs), templateExists_(std::move(templateExists)) {}

  // The fields that the component described and the file also holds. BindFields compares it with
  // the file's keys after Describe, to find those that no field claimed.
  std::set<std::string> used;

  void Operation(const char*, OpInvoker) override {}

  // Called by the component's Describe for each field it has, so the component, not the file,
  // leads the walk. A field absent from the file returns at once and keeps its value, which is how
  // "set" changes some fields of a template's copy and leaves the rest.
  void Field(const char* name, FieldSlot slot, FieldKind kind) override {
    auto it = fields_.find(name);
    if (it == fields_.end()) return;
    used.insert(name);
    const std::string what = where_ + ", field " + Quote(name);
    if (kind == FieldKind::Runtime) throw Fault{what + " is run-time state and cannot be set in a file"};
    const json& j = *it;
    // The type held by the slot picks the Set overload. A new slot type needs an overload here, or
    // the visit does not compile.
    std::visit([&](auto&& s) { Set(s, j, what); }, slot);
  }

 private:
  void Set(int* p, const json& j, const std::string& what) { *p = WholeNumber(j, what); }
  void Set(float* p, const json& j, const std::string& what) { *p = Num(j, what); }
  void Set(bool* p, const json& j, const std::string& what) {
    if (!j.is_boolean()) throw Fault{what + " must be true or false"};
    *p = j.get<bool>();
  }
  void Set(std::string* p, const json& j, const std::string& what) {
    if (!j.is_string()) throw Fault{what + " must be a text"};
    *p = j.get<std::string>();
  }
  void Set(LayerMask* p, const json& j, const std::string& what) {
    if (j.is_number_integer()) {
      if (j.is_number_unsigned() ? j.get<std::uint64_t>() > 0xffffffffull : j.get<std::int64_t>() < 0)
        throw Fault{what + ": " + NumberText(j) + " is not a layer mask (0 to 4294967295, or a list of layers)"};
      p->bits = static_cast<unsigned>(j.get<std::uint64_t>());
      return;
    }
    if (!j.is_array()) throw Fault{what + " must be a list of layers"};
    // Cleared first so that the list replaces the earlier mask instead of adding to it: layers [0,
    // 3] give 1 | 8 = 9, and an empty list gives 0.
    p->bits = 0;
    for (const json& e : j) p->bits |= 1u << ReadLayer(e, what);
  }
  void Set(Vec2* p, const json& j, const std::string& what) { *p = ReadVec2(j, what); }
  void Set(Vec3* p, const json& j, const std::string& what) { *p = ReadVec3(j, what); }
  void Set(Color* p, const json& j, const std::string& what) { *p = ReadColor(j, what); }
  void Set(TemplateRef* p, const json& j, const std::string& what) {
    // null empties the reference, so a placement can take away what its template had named.
    if (j.is_null()) {
      *p = {};
      return;
    }
    if (!j.is_string()) throw Fault{what + " must name a template"};
    const std::string name = j.get<std::string>();
    // The test loads and parses the template, so a missing or malformed file is reported while the
    // scene loads, not when the template is first used. It builds nothing, so a template may name
    // itself in such a field.
    if (!templateExists_(name)) throw Fault{what + ": no template named " + Quote(name)};
    p->name = name;
  }
  void Set(TextureRef* p, const json& j, const std::string& what) {
    if (j.is_null()) {
      *p = {};
      return;
    }
    if (!j.is_string()) throw Fault{what + " must be a picture path"};
    p->path = j.get<std::string>();
  }
  void Set(ClipRef* p, const json& j, const std::string& what) {
    if (j.is_null()) {
      *p = {};
      return;
    }
    if (!j.is_string()) throw Fault{what + " must be a sound path"};
    p->path = j.get<std::string>();
  }
  // Replaces the whole list, never merges with it: a placement that wants one more element must
  // repeat the others. Each element goes through the overload for its own type, and the index is
  // added to the name, so a fault reads like field "x"[2].
  template <class T>
  void Set(std::vector<T>* p, const json& j, const std::string& what) {
    if (!j.is_array()) throw Fault{what + " must be a list"};
    p->assign(j.size(), T{});
    for (std::size_t i = 0; i < j.size(); ++i) Set(&(*p)[i], j[i], what + "[" + std::to_string(i) + "]");
  }
  // Being no template, this overload is preferred to the general list above. The operation and
  // argument are stored at once; the target waits in `refs_`, since its object may come later in
  // the file.
  void Set(std::vector<OpBinding>* p, const json& j, const std::string& what) {
    if (!j.is_array()) throw Fault{what + " must be a list of {\"target\", \"operation\"}"};
    p->assign(j.size(), OpBinding{});
    for (std::size_t i = 0; i < j.size(); ++i) {
      const json& e = j[i];
      const std::string at = what + "[" + std::to_string(i) + "]";
      // `contains` has to come before each lookup: operator[] on a const JSON object must not be
      // given a missing key.
      if (!e.is_object() || !e.contains("target") || !e["target"].is_string() || !e.contains("operation") ||
          !e["operation"].is_string())
        throw Fault{at + " must be {\"target\": name, \"operation\": name}"};
      OpBinding& b = (*p)[i];
      b.operation = e["operation"].get<std::string>();
      if (e.contains("arg")) {
        if (e["arg"].is_number()) b.arg.value = e["arg"].get<double>();
        else if (e["arg"].is_string()) b.arg.value = e["arg"].get<std::string>();
        else throw Fault{at + ": \"arg\" must be a number or a text"};
      }
      // The waiting function keeps the address of this element, which is why the list gets its
      // full size before the loop. Growing it before ResolveRefs runs would leave that address
      // dangling.
      OpBinding* slot = &b;
      refs_.push_back({at, e["target"].get<std::string>(), [slot](SceneObject* o) {
                         slot->target = Ref<SceneObject>(o);
                         return true;
                       },
                       "SceneObject"});
    }
  }
  void Set(RefSlot& s, const json& j, const std::string& what) {
    // Nothing is queued for null, so the slot is left as it was.
    if (j.is_null()) return;
    if (!j.is_string()) throw Fault{what + " must name an object of this file"};
    refs_.push_back({what, j.get<std::string>(), s.bind, s.targetType});
  }
  void Set(RefListSlot& s, const json& j, const std::string& what) {
    if (!j.is_array()) throw Fault{what + " must be a list of object names"};
    s.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (j[i].is_null()) continue;
      if (!j[i].is_string()) throw Fault{what + "[" + std::to_string(i) + "] must name an object"};
      // Copied because the slot is a parameter of Field and is gone by the time ResolveRefs makes
      // the call.
      auto bind = s.bind;
      refs_.push_back({what + "[" + std::to_string(i) + "]", j[i].get<std::string>(),
                       [bind, i](SceneObject* o) { return bind(i, o); }, s.targetType});
    }
  }

  const json& fields_;
  std::string where_;
  std::vector<PendingRef>& refs_;
  std::function<bool(const std::string&)> templateExists_;
};

// Binary mode hands the bytes to the parser without newline translation. When the file cannot be
// opened, `out` is left untouched.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

SceneLoader::SceneLoader(World& world) : world_(world) {}

// Parses each template once and then answers from `templates_`; a failed load is not remembered,
// so the next request reads the disk again. Builds hold the returned pointer while nested
// templates are added, so the container must keep its elements in place on insertion.
const json* SceneLoader::LoadTemplate(const std::string& name, std::string& error) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return &it->second;
  if (!IsPlainAssetName(name)) {
    error = "template name " + Quote(name) + " is not a plain file name";
    return nullptr;
  }
  const std::string path = world_.Config().assetsDir + "/templates/" + name + ".json";
  std::string text;
  if (!ReadFile(path, text)) {
    error = path + ": no such template file";
    return nullptr;
  }
  // With `false` as the last argument a syntax error gives a discarded value instead of an
  // exception, so it is tested for below.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = path + ": not a valid JSON object";
    return nullptr;
  }
  return &templates_.emplace(name, std::move(j)).first->second;
}

namespace {

class Builder {
 public:
  // One Builder serves one file: `refs` holds that file's references and `file_` begins its
  // messages. A template placed inside gets a Builder of its own, sharing the world and the
  // template lookup.
  Builder(World& world, SceneLoader& loader, std::string file,
          std::function<const json*(const std::string&, std::string&)> templ)
      : world_(world), loader_(loader), file_(std::move(file)), templ_(std::move(templ)) {}

  std::vector<SceneObject*> created;  // every object, to undo a failed build
  std::vector<PendingRef> refs;

  // Makes one object and, by recursion, its children. The order of steps carries meaning: the
  // template's copy comes first, then the entry's own tag, layer and transform, its components,
  // "set", children and lastly "active". So the entry overrides the template, and "set" reaches
  // the copy's parts but not the children listed in the same entry.
  SceneObject* Build(const json& j, SceneObject* parent, const std::string& path, int depth = 0) {
    if (!j.is_object()) throw Fault{file_ + ": object at " + Quote(path) + " must be a JSON object"};
    SceneObject* o = nullptr;
    if (j.contains("name") && !j["name"].is_string())
      throw Fault{file_ + ": object at " + Quote(path.empty() ? "(top level)" : path) + ": \"name\" must be a text"};
    std::string name = j.value("name", std::string());
    // Placing a template counts as a level too, so a template that places itself ends here with a
    // message instead of exhausting the stack. The test comes before this level creates its
    // object.
    if (depth > kMaxSceneDepth)
      throw Fault{file_ + ": object " + Quote(path + "/" + name) + " is nested more than " +
                  std::to_string(kMaxSceneDepth) + " deep (templates included)"};
    const std::string label = path.empty() ? name : path + "/" + name;
    if (j.contains("template")) {
      if (!j["template"].is_string()) throw Fault{file_ + ": object " + Quote(label) + ": \"template\" must be a text"};
      const std::string tname = j["template"].get<std::string>();
      std::string err;
      const json* tj = templ_(tname, err);
      if (!tj) throw Fault{file_ + ": object " + Quote(label) + ": " + err};
      // A template builds with its own references, then the placement may override its values.
      Builder inner(world_, loader_, world_.Config().assetsDir + "/templates/" + tname + ".json", templ_);
      try {
        o = inner.Build(*tj, parent, "", depth + 1);
        // Resolved before the rename below, so a template may refer to its root by the name in its
        // own file even when the placement gives the copy another.
        inner.ResolveRefs();
      } catch (...) {
        // The inner Builder is destroyed as the exception leaves. Without handing over its list,
        // the undo in BuildFromJson would not know of the objects it made.
        created.insert(created.end(), inner.created.begin(), inner.created.end());
        throw;
      }
      // The copy's objects also become targets for this file's references. Two copies that each
      // hold a "Gun" make the bare name ambiguous, and a reference must then give the path.
      created.insert(created.end(), inner.created.begin(), inner.created.end());
      if (j.contains("name")) o->SetName(name);
    } else {
      o = world_.CreateObject(name, parent);
      created.push_back(o);
    }
    const std::string where = file_ + ": object " + Quote(label.empty() ? o->Name() : label);
    static const std::set<std::string> known = {"name", "tag", "layer", "active", "position", "rotation",
                                                "scale", "components", "children", "template", "set"};
    // A misspelt key such as "postion" stops the load instead of being ignored. The object already
    // exists by now and is removed by the undo.
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!known.count(it.key())) throw Fault{where + ": unknown key " + Quote(it.key())};
    // The readers in this block are given only the key's name; the catch puts the file and object
    // in front of their message.
    try {
      if (j.contains("tag")) {
        if (!j["tag"].is_string()) throw Fault{"\"tag\" must be a text"};
        o->SetTag(j["tag"].get<std::string>());
      }
      if (j.contains("layer")) o->SetLayer(ReadLayer(j["layer"], "\"layer\""));
      if (j.contains("position")) o->SetLocalPosition(ReadVec3(j["position"], "\"position\"", kSceneCoordinateLimit));
      if (j.contains("rotation")) o->SetLocalEulerAngles(ReadVec3(j["rotation"], "\"rotation\"", kSceneAngleLimit));
      if (j.contains("scale")) o->SetLocalScale(ReadVec3(j["scale"], "\"scale\"", kSceneCoordinateLimit));
    } catch (Fault& f) {
      throw Fault{where + ": " + f.message};
    }
    if (j.contains("components")) {
      if (!j["components"].is_array()) throw Fault{where + ": \"components\" must be a list"};
      for (const json& cj : j["components"]) AddComponent(*o, cj, where);
    }
    if (j.contains("set")) {
      if (!j["set"].is_object()) throw Fault{where + ": \"set\" must map component types to fields"};
      for (auto it = j["set"].begin(); it != j["set"].end(); ++it) {
        // "Type" is a component of this object; "Child/Grandchild/Type" one of a descendant.
        SceneObject* holder = o;
        std::string type = it.key();
        // Walks down one child per slash: for "Arm/Hand/AudioSource" the holder moves to Arm, then
        // to Hand, and `type` ends as "AudioSource". A step that finds no child leaves a null
        // holder and stops the loop.
        for (std::size_t slash; holder && (slash = type.find('/')) != std::string::npos; type.erase(0, slash + 1))
          holder = holder->FindChild(type.substr(0, slash));
        if (!holder) throw Fault{where + ": \"set\" names " + Quote(it.key()) + ", a path to no child of the object"};
        Component* target = nullptr;
        // The first component of that type is taken, in the order the object holds them.
        for (auto& c : holder->Components())
          if (type == c->TypeName()) {
            target = c.get();
            break;
          }
        if (!target) {
          // "Child/Grandchild": {"active": false} switches a part of the copy on or off.
          SceneObject* part = holder->FindChild(type);
          // Reached only when no component matched, so a component type wins over a child of the
          // same name. "active" must be the sole key; anything beside it falls to the message
          // below.
          if (part && it.value().is_object() && it.value().size() == 1 && it.value().contains("active")) {
            if (!it.value()["active"].is_boolean())
              throw Fault{where + ": \"set\" " + Quote(it.key()) + ": \"active\" must be true or false"};
            part->SetActive(it.value()["active"].get<bool>());
            continue;
          }
          throw Fault{where + ": \"set\" names " + Quote(it.key()) + ", which the object does not carry" +
                      (part ? " (a part of the copy takes only {\"active\": true or false})" : "")};
        }
        BindFields(*target, it.value(), where + ", component " + it.key(), false);
      }
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) throw Fault{where + ": \"children\" must be a list"};
      for (const json& cj : j["children"]) Build(cj, o, label.empty() ? o->Name() : label, depth + 1);
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) throw Fault{where + ": \"active\" must be true or false"};
      // Without the key the object keeps its state, which for a template's copy is the one the
      // template set.
      o->SetActive(j["active"].get<bool>());
    }
    return o;
  }

  void AddComponent(SceneObject& o, const json& cj, const std::string& where) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      throw Fault{where + ": every component needs a \"type\""};
    const std::string type = cj["type"].get<std::string>();
    std::unique_ptr<Component> c = CreateComponent(type);
    if (!c) throw Fault{where + ": unknown component or Script " + Quote(type)};
    // The world takes the component before its fields are read. If a field then fails, the
    // component goes away with its object in the undo, so nothing needs freeing here.
    Component* raw = world_.AddComponent(o, std::move(c));
    BindFields(*raw, cj, where + ", component " + type, true);
  }

  // Lets the component claim its fields through a Binder, then goes over the file's keys and
  // refuses those left unclaimed. `hasType` is true for an entry of "components", whose "type" key
  // is no field, and false for "set", where the type is already the key.
  void BindFields(Component& c, const json& fields, const std::string& where, bool hasType) {
    if (!fields.is_object()) throw Fault{where + ": fields must be a JSON object"};
    Binder binder(fields, where, refs, [this](const std::string& name) {
      std::string err;
      return templ_(name, err) != nullptr;
    });
    c.Describe(binder);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const std::string& key = it.key();
      if (binder.used.count(key) || (hasType && key == "type")) continue;
      // "enabled" belongs to behaviours rather than to their described fields, so it is handled
      // apart; for a component that is no behaviour it is an unknown field. The cast below relies
      // on this IsBehaviour test.
      if (key == "enabled" && c.IsBehaviour()) {
        if (!it->is_boolean()) throw Fault{where + ", field \"enabled\" must be true or false"};
        static_cast<Behaviour&>(c).SetEnabled(it->get<bool>());
        continue;
      }
      throw Fault{where + ": unknown field " + Quote(key)};
    }
  }

  // Runs once the whole file is built, so a reference may point forward to an object listed later.
  // Names are read now, after any renaming by placements, and the search covers only objects in
  // `created`, not the rest of the world.
  void ResolveRefs() {
    std::map<std::string, SceneObject*> byPath;
    std::map<std::string, std::vector<SceneObject*>> byName;
    for (SceneObject* o : created) {
      byName[o->Name()].push_back(o);
      std::string p = o->Name();
      for (SceneObject* a = o->Parent(); a; a = a->Parent()) p = a->Name() + "/" + p;
      // emplace keeps the first entry, so of several objects with one path the earliest created is
      // the target.
      byPath.emplace(p, o);
    }
    for (const PendingRef& r : refs) {
      SceneObject* target = nullptr;
      if (r.target.find('/') != std::string::npos) {
        auto it = byPath.find(r.target);
        if (it != byPath.end()) target = it->second;
      } else {
        auto it = byName.find(r.target);
        if (it != byName.end()) {
          // A shared bare name is refused rather than settled by order, since adding another
          // object to the file could otherwise redirect the reference unnoticed.
          if (it->second.size() > 1)
            throw Fault{r.where + ": " + Quote(r.target) + " names several objects; use its path (\"Parent/" +
                        r.target + "\")"};
          target = it->second.front();
        }
      }
      if (!target) throw Fault{r.where + ": no object named " + Quote(r.target) + " in this file"};
      if (!r.bind(target)) throw Fault{r.where + ": object " + Quote(r.target) + " has no " + r.type};
    }
    refs.clear();
  }

 private:
  World& world_;
  SceneLoader& loader_;
  std::string file_;
  std::function<const json*(const std::string&, std::string&)> templ_;
};

// Starts the sounds and videos marked to play on awake, parents before children. An inactive
// object ends the descent, as nothing below it is active in the hierarchy either.
void Awake(SceneObject* o) {
  if (!o->ActiveInHierarchy()) return;
  for (auto& c : o->Components()) {
    if (auto* a = dynamic_cast<AudioSource*>(c.get()); a && a->PlayOnAwake()) a->Play();
    if (auto* v = dynamic_cast<VideoPlayer*>(c.get()); v && v->PlayOnAwake()) v->Play();
  }
  for (SceneObject* c : o->Children()) Awake(c);
}

}  // namespace

// Builds everything or nothing: the objects are created, then references resolved, then playback
// started. A document with "objects" gives one root per entry; any other is itself the single
// root. On failure `error` is set, what was built is freed and `roots` is emptied, including
// anything the caller had put there.
bool SceneLoader::BuildFromJson(const json& doc, const std::string& fileLabel, SceneObject* parent,
                                std::vector<SceneObject*>& roots, std::string& error) {
  Builder b(world_, *this, fileLabel, [this](const std::string& n, std::string& e) { return LoadTemplate(n, e); });
  std::string fault;
  try {
    if (doc.is_object() && doc.contains("objects")) {
      if (!doc["objects"].is_array()) throw Fault{fileLabel + ": \"objects\" must be a list"};
      for (const json& oj : doc["objects"]) roots.push_back(b.Build(oj, parent, ""));
    } else {
      roots.push_back(b.Build(doc, parent, ""));
    }
    b.ResolveRefs();
  } catch (Fault& f) {
    fault = f.message;
  } catch (const json::exception& e) {
    // Every field is checked before it is read; this only keeps an unforeseen case from
    // ending the game.
    fault = fileLabel + ": " + e.what();
  }
  if (!fault.empty()) {
    error = fault;
    // Undo: free the roots of what was built (children go with them).
    std::vector<SceneObject*> built;
    // `created` also lists descendants, which go with their roots and must not be freed a second
    // time. For A with child B built under `parent`, only A has `parent` as its parent and is
    // passed on.
    for (SceneObject* o : b.created)
      if (o->Parent() == parent) built.push_back(o);
    world_.FreeObjects(built);
    roots.clear();
    return false;
  }
  // Left until the build can no longer fail, so a refused file never starts a sound or video.
  for (SceneObject* r : roots) Awake(r);
  return true;
}

bool SceneLoader::BuildScene(const std::string& name, std::vector<SceneObject*>& roots, std::string& error) {
  if (!IsPlainAssetName(name)) {
    error = "scene name " + Quote(name) + " is not a plain file name";
    return false;
  }
  const std::string path = world_.Config().assetsDir + "/scenes/" + name + ".json";
  std::string text;
  if (!ReadFile(path, text)) {
    error = path + ": no such scene file";
    return false;
  }
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = path + ": not valid JSON";
    return false;
  }
  // Tested here because BuildFromJson would accept a document without "objects" as a single
  // object, which is the form of a template and not of a scene.
  if (!doc.is_object() || !doc.contains("objects")) {
    error = path + ": a scene file is a JSON object with an \"objects\" list";
    return false;
  }
  return BuildFromJson(doc, path, nullptr, roots, error);
}

// Builds a fresh copy under `parent`, or at the top level when it is null. The parsed template
// comes from LoadTemplate, so repeated copies do not read the file again.
SceneObject* SceneLoader::BuildTemplate(const std::string& name, SceneObject* parent, std::string& error) {
  const json* tj = LoadTemplate(name, error);
  if (!tj) return nullptr;
  std::vector<SceneObject*> roots;
  if (!BuildFromJson(*tj, world_.Config().assetsDir + "/templates/" + name + ".json", parent, roots, error))
    return nullptr;
  return roots.empty() ? nullptr : roots.front();
}

}  // namespace zk::engine
