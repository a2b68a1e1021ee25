// Reads the struck Scripts' fields by name, as the dump does, so that no Script needs to know
// another's type to tell a kill from a hit.
#include "vocabulary/hit_judge.h"

#include <string_view>

#include "platform/script.h"

namespace zk::hits {

namespace {

// Finds one field of a Script by name and type.
class FieldFinder : public Describer {
 public:
  explicit FieldFinder(std::string_view name) : name_(name) {}
  void Field(const char* name, FieldSlot slot, FieldKind) override {
    if (name_ != name) return;
    if (auto* i = std::get_if<int*>(&slot)) intValue = *i;
    if (auto* b = std::get_if<bool*>(&slot)) boolValue = *b;
    if (auto* r = std::get_if<RefSlot>(&slot)) target = r->target();
  }
  void Operation(const char*, OpInvoker) override {}

  int* intValue = nullptr;
  bool* boolValue = nullptr;
  SceneObject* target = nullptr;

 private:
  std::string_view name_;
};

template <class Pick>
auto FirstField(SceneObject& o, std::string_view name, Pick pick) -> decltype(pick(FieldFinder(name))) {
  for (const auto& c : o.Components()) {
    Script* s = c->AsScript();
    if (!s) continue;
    FieldFinder f(name);
    s->Describe(f);
    if (auto v = pick(f)) return v;
  }
  return {};
}

}  // namespace

SceneObject& Owner(SceneObject& struck) {
  // A part names the Script it passes its blows to ("ParentCode"); parts of parts are followed
  // a few steps, never round in a circle.
  SceneObject* o = &struck;
  for (int step = 0; step < 4; ++step) {
    SceneObject* next = FirstField(*o, "ParentCode", [](const FieldFinder& f) { return f.target; });
    if (!next || next == o) break;
    o = next;
  }
  return *o;
}

int HealthOf(SceneObject& o) {
  const int* hp = FirstField(o, "HP", [](const FieldFinder& f) { return f.intValue; });
  return hp ? *hp : kNoHealth;
}

bool IsCloseButton(SceneObject& struck) {
  const bool* on = FirstField(struck, "IsCloseButton", [](const FieldFinder& f) { return f.boolValue; });
  return on && *on;
}

feedback::HitKind Judge(SceneObject& struck, int healthBefore) {
  const int now = HealthOf(Owner(struck));
  if (healthBefore > 0 && healthBefore != kNoHealth && now <= 0) return feedback::HitKind::Kill;
  if (IsCloseButton(struck)) return feedback::HitKind::Double;
  return feedback::HitKind::Hit;
}

}  // namespace zk::hits
