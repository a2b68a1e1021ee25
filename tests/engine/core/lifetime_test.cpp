// Freeing many objects at once, hooks of Scripts that only override some of them, and objects
// found by tag as tags change and objects go.
#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace zk::test {
namespace {

struct Hooks : Script {
  ZK_SCRIPT(Hooks)
 public:
  int starts = 0, updates = 0, lates = 0;
  void Start() override { ++starts; }
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
};
struct LateOnly : Script {
  ZK_SCRIPT(LateOnly)
 public:
  int lates = 0;
  void LateUpdate() override { ++lates; }
};
// In its first Update: destroys its targets at once, destroys others at the end of the frame,
// and adds a new Script that starts in the next frame.
struct Wrecker : Script {
  ZK_SCRIPT(Wrecker)
 public:
  std::vector<SceneObject*> now, later;
  Hooks* added = nullptr;
  int updates = 0;
  void Update() override {
    if (updates++ > 0) return;
    for (SceneObject* o : now) DestroyImmediate(o);
    for (SceneObject* o : later) Destroy(o);
    added = engine::WorldOf(Object()).AddComponent<Hooks>(Object());
  }
};

TEST(Lifetime, ManyObjectsDestroyedInOneFrameGoTogether) {
  Fixture f;
  SceneObject* container = f.Object("ADS");
  std::vector<Ref<SceneObject>> refs;
  std::vector<Hooks*> hooks;
  for (int i = 0; i < 200; ++i) {
    SceneObject* ad = f.Object("Ad", container);
    hooks.push_back(f.Add<Hooks>(ad));
    SceneObject* button = f.Object("CloseButton", ad);
    f.Add<Hooks>(button);
    refs.emplace_back(ad);
    refs.emplace_back(button);
  }
  f.Step();
  for (int i = 0; i < 400; i += 4) Destroy(refs[static_cast<std::size_t>(i)].Get());  // every other ad
  Destroy(refs[1].Get());  // a button inside an ad that goes anyway
  EXPECT_EQ(container->ChildCount(), 200) << "still there until the end of the frame";
  f.Step();
  EXPECT_EQ(container->ChildCount(), 100);
  EXPECT_EQ(f.World().Objects().size(), 1u + 100 * 2);
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const bool adGone = (i / 2) % 2 == 0;
    EXPECT_EQ(static_cast<bool>(refs[i]), !adGone) << i;
  }
  // The survivors keep their order and their hooks.
  for (int i = 0; i < container->ChildCount(); ++i) EXPECT_EQ(container->Child(i), refs[static_cast<std::size_t>(4 * i + 2)].Get());
  const int before = hooks[1]->updates;
  f.Step();
  EXPECT_EQ(hooks[1]->updates, before + 1);
}

TEST(Lifetime, HooksRunOnlyWhereOverriddenAndDestroyingInsideAHookIsSafe) {
  Fixture f;
  SceneObject* a = f.Object("A");
  auto* full = f.Add<Hooks>(a);
  auto* late = f.Add<LateOnly>(f.Object("B"));
  auto* wrecker = f.Add<Wrecker>(f.Object("W"));
  SceneObject* victim = f.Object("Victim");
  auto* victimHooks = f.Add<Hooks>(victim);
  SceneObject* doomed = f.Object("Doomed");
  f.Add<Hooks>(doomed);
  wrecker->now = {victim};
  wrecker->later = {doomed};
  (void)victimHooks;
  f.Step(3);
  EXPECT_EQ(full->starts, 1);
  EXPECT_EQ(full->updates, 3);
  EXPECT_EQ(full->lates, 3);
  EXPECT_EQ(late->lates, 3);
  EXPECT_EQ(FindByName("Victim"), nullptr);
  EXPECT_EQ(FindByName("Doomed"), nullptr);
  ASSERT_NE(wrecker->added, nullptr);
  EXPECT_EQ(wrecker->added->starts, 1);
  EXPECT_EQ(wrecker->added->updates, 2) << "added in frame 1, started and updated from frame 2";
  // A disabled Script is skipped, and picked up again when enabled.
  full->SetEnabled(false);
  f.Step();
  EXPECT_EQ(full->updates, 3);
  full->SetEnabled(true);
  f.Step();
  EXPECT_EQ(full->updates, 4);
  // A Script that could not start (inactive object) starts once its object is active.
  SceneObject* sleeping = f.Object("Sleeping");
  sleeping->SetActive(false);
  auto* waiting = f.Add<Hooks>(sleeping);
  f.Step(2);
  EXPECT_EQ(waiting->starts, 0);
  sleeping->SetActive(true);
  f.Step();
  EXPECT_EQ(waiting->starts, 1);
  EXPECT_EQ(waiting->updates, 1);
}

TEST(Lifetime, TagsAreFoundInCreationOrderAsTheyChangeAndObjectsGo) {
  Fixture f;
  SceneObject* first = f.Object("First");
  SceneObject* second = f.Object("Second");
  SceneObject* third = f.Object("Third");
  third->SetTag("MainCamera");
  EXPECT_EQ(FindWithTag("MainCamera"), third);
  first->SetTag("MainCamera");
  EXPECT_EQ(FindWithTag("MainCamera"), first) << "the older object comes first";
  first->SetActive(false);
  EXPECT_EQ(FindWithTag("MainCamera"), third) << "only active objects count";
  first->SetActive(true);
  first->SetTag("Player");
  EXPECT_EQ(FindWithTag("MainCamera"), third);
  EXPECT_EQ(FindWithTag("Player"), first);
  Destroy(third);
  EXPECT_EQ(FindWithTag("MainCamera"), nullptr) << "a destroyed object no longer counts";
  f.Step();
  EXPECT_EQ(FindWithTag("MainCamera"), nullptr);
  EXPECT_EQ(FindWithTag("Untagged"), second);
  DestroyImmediate(first);
  EXPECT_EQ(FindWithTag("Player"), nullptr);
  SceneObject* again = f.Object("Again");
  again->SetTag("Player");
  EXPECT_EQ(FindWithTag("Player"), again);
}

}  // namespace
}  // namespace zk::test
