// The World as a RenderFrame, headless: which meshes are drawn and where, the mirror between the
// engine's left-handed world and the renderer's, the view model's poses, the interface widgets.
#include "backends/gles/frame_builder.h"
#include "backends/gles/text_layout.h"
#include "backends/gles/widget_places.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "backends/gles/decoded_video.h"
#include "backends/gles/replay_timeline.h"
#include "platform/video.h"
#include "tests/support/fixture.h"
#include "tests/support/temp_assets.h"

namespace zk::gles {
namespace {

using zk::SceneObject;

constexpr glm::vec2 kReference{1280, 720};

// Where a point of the renderer's world lands on screen (pixels, y down) through the frame's camera.
glm::vec2 Project(const RenderFrame& frame, glm::vec2 screen, glm::vec3 point) {
  glm::mat4 cameraToWorld = glm::mat4_cast(frame.camera.rotation);
  cameraToWorld[3] = glm::vec4(frame.camera.position, 1);
  const glm::mat4 vp = glm::perspective(glm::radians(frame.camera.verticalFovDegrees), screen.x / screen.y,
                                        frame.camera.nearPlane, frame.camera.farPlane) *
                       glm::inverse(cameraToWorld);
  const glm::vec4 clip = vp * glm::vec4(point, 1);
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y};
}

class FrameBuilderTest : public ::testing::Test {
 protected:
  zk::test::TempAssets assets;
  std::unique_ptr<zk::test::Fixture> fx;
  SceneObject* cam = nullptr;

  void SetUp() override {
    assets.Write("animators/Flash.json", R"({"default": "Clear", "states": {"Clear": {"length": 1},
      "Flash": {"length": 0.4, "loop": false}}, "transitions": [{"from": "any", "to": "Flash", "trigger": "Oof"},
      {"from": "Flash", "to": "Clear", "exit": true}]})");
    assets.Write("animators/Hands.json", R"({"default": "GunIdle", "states": {"HandsIdle": {}, "GunIdle": {},
      "HandPunch": {"length": 0.6, "loop": false}, "GunShoot": {"length": 0.3, "loop": false},
      "Holster": {"length": 0.5, "loop": false}},
      "transitions": [{"from": "any", "to": "HandPunch", "trigger": "HandPunch"},
      {"from": "any", "to": "GunShoot", "trigger": "GunShoot"},
      {"from": "any", "to": "Holster", "bool": "Holester", "value": true},
      {"from": "HandPunch", "to": "HandsIdle", "exit": true}]})");
    fx = std::make_unique<zk::test::Fixture>(zk::test::FixtureOptions{.assetsDir = assets.Path()});
    cam = fx->Object("Camera", nullptr, {0, 1.5f, 0});
    cam->SetTag("MainCamera");
    fx->Add<zk::Camera>(cam);
  }

  RenderFrame Build(glm::vec2 screen = kReference) {
    FrameBuilder builder;
    return builder.Build(fx->World(), {screen, {}});
  }

  zk::MeshRenderer* Mesh(SceneObject* o, const char* kind) {
    auto* r = fx->Add<zk::MeshRenderer>(o);
    r->SetMesh(std::string(kind) == "quad" ? zk::MeshKind::Quad : zk::MeshKind::Box);
    return r;
  }
};

TEST_F(FrameBuilderTest, DrawsEnabledRenderersOfActiveObjectsWithTheirOwnMaterials) {
  SceneObject* a = fx->Object("A", nullptr, {1, 0, 5});
  auto* ra = Mesh(a, "box");
  ra->GetMaterial(0).color = {1, 0, 0, 1};
  ra->SetMainTexture({"textures/ads/net_1_a.png"});
  ra->GetMaterial(1).color = {0, 0, 1, 1};
  Mesh(fx->Object("Off", nullptr, {0, 0, 5}), "box")->SetEnabled(false);
  SceneObject* hidden = fx->Object("Hidden", nullptr, {0, 0, 5});
  hidden->SetActive(false);
  Mesh(hidden, "box");
  SceneObject* parentOff = fx->Object("ParentOff");
  Mesh(fx->Object("Child", parentOff, {0, 0, 5}), "box");
  parentOff->SetActive(false);
  Mesh(fx->Object("Plain", nullptr, {-1, 0, 5}), "quad");

  const RenderFrame frame = Build();
  ASSERT_EQ(frame.meshes.size(), 2u);
  const MeshDraw& d = frame.meshes[0];
  EXPECT_EQ(d.mesh, MeshKind::Box);
  EXPECT_EQ(d.baseColor, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(d.texture, "textures/ads/net_1_a.png");
  EXPECT_TRUE(d.hasSecondColor);
  EXPECT_EQ(d.secondColor, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(glm::vec3(d.model[3]), glm::vec3(1, 0, -5));  // mirrored in z
  EXPECT_EQ(frame.meshes[1].mesh, MeshKind::Quad);
  EXPECT_FALSE(frame.meshes[1].hasSecondColor);  // no second colour given: the picture's clear parts stay clear
}

TEST_F(FrameBuilderTest, ScaleAndRotationPlaceTheUnitPrimitive) {
  SceneObject* o = fx->Object("Wall", nullptr, {2, 1, 4});
  o->SetLocalScale({3, 2, 0.5f});
  o->SetRotation(zk::EulerDegrees({0, 90, 0}));
  Mesh(o, "box");
  const glm::mat4 m = Build().meshes.at(0).model;
  // The box's mesh corner (0.5, 0.5, 0.5) must land where the engine puts that corner, mirrored.
  const glm::vec3 engineCorner = glm::vec3(o->WorldMatrix() * glm::vec4(0.5f, 0.5f, 0.5f, 1));
  const glm::vec3 drawn = glm::vec3(m * glm::vec4(-0.5f, 0.5f, 0.5f, 1));  // the mesh's own x is mirrored too
  EXPECT_NEAR(drawn.x, engineCorner.x, 1e-4f);
  EXPECT_NEAR(drawn.y, engineCorner.y, 1e-4f);
  EXPECT_NEAR(drawn.z, -engineCorner.z, 1e-4f);
  EXPECT_GT(glm::determinant(glm::mat3(m)), 0.0f) << "triangles keep their winding";
}

// A picture on a quad whose +z faces the camera reads left to right and upright: the quad's
// u = 0 edge on the left of the screen, v = 0 at the top, from each side of the world.
TEST_F(FrameBuilderTest, APictureFacingTheCameraReadsTheRightWayRound) {
  struct Case {
    const char* name;
    glm::vec3 camera;
    float yaw;  // degrees the camera turns
    glm::vec3 quad;
  };
  const Case cases[] = {{"ahead", {0, 1.5f, 0}, 0, {0, 1.5f, 5}},
                        {"behind", {0, 1.5f, 0}, 180, {0, 1.5f, -5}},
                        {"to the right", {0, 1.5f, 0}, 90, {5, 1.5f, 0}},
                        {"to the left, off centre", {1, 1.5f, 2}, -90, {-6, 2.0f, 2.5f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam->SetPosition(c.camera);
    cam->SetRotation(zk::EulerDegrees({0, c.yaw, 0}));
    SceneObject* quad = fx->Object("Picture", nullptr, c.quad);
    quad->LookAt(c.camera);
    Mesh(quad, "quad");
    const RenderFrame frame = Build();
    ASSERT_EQ(frame.meshes.size(), 1u);
    const glm::mat4& m = frame.meshes[0].model;
    // Mesh corners of the quad with their picture coordinates (mesh_builder's quad).
    const glm::vec2 topLeft = Project(frame, kReference, glm::vec3(m * glm::vec4(-0.5f, 0.5f, 0, 1)));      // u 0, v 0
    const glm::vec2 bottomRight = Project(frame, kReference, glm::vec3(m * glm::vec4(0.5f, -0.5f, 0, 1)));  // u 1, v 1
    EXPECT_LT(topLeft.x, bottomRight.x) << "the picture's left edge is on the left of the screen";
    EXPECT_LT(topLeft.y, bottomRight.y) << "the picture's top is at the top";
    // Its front (+z of the mesh) faces the renderer's camera.
    const glm::vec3 normal = glm::normalize(glm::mat3(m) * glm::vec3(0, 0, 1));
    EXPECT_GT(glm::dot(normal, frame.camera.position - glm::vec3(m[3])), 0.0f);
    fx->World().DestroyImmediate(quad);
  }
}

TEST_F(FrameBuilderTest, CameraAndLightComeFromTheSceneMirrored) {
  cam->SetPosition({3, 2, 7});
  cam->SetRotation(zk::EulerDegrees({10, 30, 0}));
  auto* c = cam->GetComponent<zk::Camera>();
  c->fieldOfView = 75;
  c->background = {0.2f, 0.3f, 0.4f, 1};
  SceneObject* sun = fx->Object("Sun");
  sun->SetRotation(zk::EulerDegrees({50, -30, 0}));
  auto* light = fx->Add<zk::Light>(sun);
  light->intensity = 0.5f;
  light->color = {1, 1, 1, 1};
  light->ambient = {0.1f, 0.2f, 0.3f, 1};
  SceneObject* second = fx->Object("Second");
  fx->Add<zk::Light>(second)->color = {1, 0, 0, 1};

  const RenderFrame frame = Build();
  EXPECT_EQ(frame.camera.position, glm::vec3(3, 2, -7));
  EXPECT_FLOAT_EQ(frame.camera.verticalFovDegrees, 75);
  // The renderer's camera looks along its -Z: that must be the engine camera's forward, mirrored.
  const glm::vec3 look = frame.camera.rotation * glm::vec3(0, 0, -1);
  const glm::vec3 forward = cam->Forward();
  EXPECT_NEAR(look.x, forward.x, 1e-5f);
  EXPECT_NEAR(look.y, forward.y, 1e-5f);
  EXPECT_NEAR(look.z, -forward.z, 1e-5f);
  const glm::vec3 up = frame.camera.rotation * glm::vec3(0, 1, 0);
  EXPECT_NEAR(up.y, cam->Up().y, 1e-5f);
  EXPECT_EQ(frame.clearColor, glm::vec4(0.2f, 0.3f, 0.4f, 1));
  EXPECT_EQ(frame.light.color, glm::vec3(0.5f));  // the first light, by its intensity
  EXPECT_NEAR(frame.light.direction.z, -sun->Forward().z, 1e-5f);
  EXPECT_EQ(frame.ambient, glm::vec3(0.1f, 0.2f, 0.3f));
}

TEST_F(FrameBuilderTest, TheDamageFlashFadesOverItsState) {
  fx->Build({{"name", "DamageFlash"},
             {"components",
              {{{"type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}},
               {{"type", "Image"}, {"color", {1, 0, 0, 0.6}}},
               {{"type", "Animator"}, {"controller", "Flash"}}}}});
  auto* flash = zk::FindByName("DamageFlash")->GetComponent<zk::Animator>();
  fx->Step(1);
  EXPECT_TRUE(Build().ui.empty()) << "clear: nothing drawn";
  flash->SetTrigger("Oof");
  fx->Step(1);
  ASSERT_EQ(flash->CurrentState(), "Flash");
  const RenderFrame early = Build();
  ASSERT_EQ(early.ui.size(), 1u);
  EXPECT_EQ(early.ui[0].rect, (Rect{0, 0, 1280, 720}));
  fx->StepSeconds(0.2);
  const RenderFrame later = Build();
  ASSERT_EQ(later.ui.size(), 1u);
  EXPECT_LT(later.ui[0].color.a, early.ui[0].color.a);
  EXPECT_NEAR(later.ui[0].color.a, 0.6f * (1 - flash->StateTime() / 0.4), 1e-4f);
}

// Widgets anchored to the window and to their parents, at the reference size and at another,
// in hierarchy order; texts, sliders, switches and text fields.
TEST_F(FrameBuilderTest, WidgetsAreAnchoredScaledAndDrawnInHierarchyOrder) {
  fx->Build({{"objects",
              {{{"name", "HP"},
                {"components",
                 {{{"type", "UIRect"}, {"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}},
                   {"offset", {24, -40}}, {"size", {280, 30}}},
                  {{"type", "Text"}, {"text", "Health:100%"}, {"fontSize", 22}, {"alignment", "bottom-left"},
                   {"bold", true}}}}},
               {{"name", "Panel"},
                {"components",
                 {{{"type", "UIRect"}, {"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"size", {400, 300}},
                   {"order", 2}},
                  {{"type", "Image"}, {"color", {0, 0, 0, 0.8}}}}},
                {"children",
                 {{{"name", "Bar"},
                   {"components",
                    {{{"type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}},
                      {"offset", {0, 10}}, {"size", {-20, 20}}},
                     {{"type", "Slider"}, {"value", 0.25}}}}},
                  {{"name", "Password"},
                   {"components",
                    {{{"type", "UIRect"}, {"offset", {0, 40}}, {"size", {300, 40}}},
                     {{"type", "InputField"}, {"text", "secret"}, {"password", true}}}}},
                  {{"name", "Empty"},
                   {"components",
                    {{{"type", "UIRect"}, {"offset", {0, 90}}, {"size", {300, 40}}},
                     {{"type", "InputField"}, {"placeholder", "Your name"}}}}}}}},
               {{"name", "Behind"},
                {"components",
                 {{{"type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}, {"order", 1}},
                  {{"type", "Image"}, {"color", {0.1, 0.1, 0.1, 0.5}}}}}},
               {{"name", "Gone"},
                {"active", false},
                {"components", {{{"type", "UIRect"}}, {{"type", "Text"}, {"text", "never"}}}}}}}});

  for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1920, 1080), glm::vec2(800, 600)}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    const float s = UiScale(screen);
    const RenderFrame frame = Build(screen);
    ASSERT_EQ(frame.ui.size(), 7u);
    // Order: HP (order 0), Behind (1), Panel (2) then its children.
    const UiDraw& hp = frame.ui[0];
    EXPECT_EQ(hp.text, "Health:100%");
    EXPECT_TRUE(hp.bold);
    EXPECT_FLOAT_EQ(hp.fontSize, 22 * s);
    EXPECT_EQ(hp.align, TextAlign::Left);
    EXPECT_EQ(hp.verticalAlign, TextVerticalAlign::Bottom);
    EXPECT_NEAR(hp.rect.x, 24 * s, 1e-3f);
    EXPECT_NEAR(hp.rect.y + hp.rect.height, screen.y - 40 * s, 1e-3f) << "bottom-left, 40 reference px up";
    EXPECT_EQ(frame.ui[1].rect, (Rect{0, 0, screen.x, screen.y}));
    const Rect panel = frame.ui[2].rect;
    EXPECT_NEAR(panel.width, 400 * s, 1e-3f);
    EXPECT_NEAR(panel.Center().x, screen.x / 2, 1e-3f);
    EXPECT_NEAR(panel.Center().y, screen.y / 2, 1e-3f);
    // The slider: its back across the panel less 20 reference px, its fill a quarter of it.
    const UiDraw& back = frame.ui[3];
    const UiDraw& fill = frame.ui[4];
    EXPECT_NEAR(back.rect.width, panel.width - 20 * s, 1e-3f);
    EXPECT_NEAR(back.rect.y, panel.y + 10 * s, 1e-3f);
    EXPECT_NEAR(fill.rect.width, back.rect.width * 0.25f, 1e-3f);
    EXPECT_EQ(fill.rect.x, back.rect.x);
    EXPECT_EQ(frame.ui[5].text, "secret");
    EXPECT_TRUE(frame.ui[5].password) << "a password field is drawn starred";
    EXPECT_EQ(frame.ui[6].text, "Your name") << "an empty field shows its placeholder";
  }
}

TEST_F(FrameBuilderTest, NoticesShowOneAfterAnotherInTheTopRightCorner) {
  FrameBuilder builder;
  builder.Toasts().Push("First", "textures/ui/warning.png");
  builder.Toasts().Push("Second", "");
  const auto texts = [&] {
    std::vector<std::string> out;
    for (const UiDraw& d : builder.Build(fx->World(), {kReference, {}}).ui)
      if (!d.text.empty()) out.push_back(d.text);
    return out;
  };
  fx->Step(1);
  const RenderFrame first = builder.Build(fx->World(), {kReference, {}});
  ASSERT_GE(first.ui.size(), 3u);
  EXPECT_GT(first.ui[0].rect.x, 640) << "top-right";
  EXPECT_LT(first.ui[0].rect.y, 100);
  EXPECT_EQ(first.ui[1].texture, "textures/ui/warning.png");
  EXPECT_EQ(texts(), std::vector<std::string>{"First"});
  fx->StepSeconds(3.1);
  EXPECT_EQ(texts(), std::vector<std::string>{"Second"});
  fx->StepSeconds(3.1);
  EXPECT_TRUE(texts().empty());
}

// A notice's life: whole while it is read, fading over the end of its time, then gone for good.
TEST_F(FrameBuilderTest, ANoticeFadesAwayAtTheEndOfItsTime) {
  FrameBuilder builder;
  builder.Toasts().Push("Fading", "textures/ui/warning.png");
  const auto shown = [&]() -> std::pair<float, float> {  // the text's and the panel's opacity, -1 when absent
    const RenderFrame f = builder.Build(fx->World(), {kReference, {}});
    float text = -1, panel = -1;
    for (const UiDraw& d : f.ui) {
      if (d.text == "Fading") text = d.textColor.a;
      if (d.text.empty() && d.texture.empty() && d.rect.width > 400 && d.rect.width < 480) panel = d.color.a;
    }
    return {text, panel};
  };
  const double start = fx->World().RealTime();
  const double fadeStart = ToastQueue::kShowSeconds - ToastQueue::kFadeOutSeconds;
  ASSERT_EQ(shown().first, 1.0f) << "whole as it comes up";
  const struct {
    double at;  // seconds since it came up
    float low, high;
  } cases[] = {{0.5, 1.0f, 1.0f},
               {fadeStart - 0.05, 1.0f, 1.0f},
               {fadeStart + ToastQueue::kFadeOutSeconds * 0.5, 0.4f, 0.6f},
               {ToastQueue::kShowSeconds - 0.05, 0.0f, 0.15f}};
  for (const auto& c : cases) {
    fx->StepSeconds(start + c.at - fx->World().RealTime());
    const auto [text, panel] = shown();
    EXPECT_GE(text, c.low) << c.at;
    EXPECT_LE(text, c.high) << c.at;
    EXPECT_NEAR(panel, 0.9f * text, 1e-4f) << "the panel fades with its text, at " << c.at;
  }
  fx->StepSeconds(0.2);
  EXPECT_EQ(shown().first, -1.0f) << "gone after its time";
  fx->StepSeconds(5);
  EXPECT_EQ(shown().first, -1.0f) << "and it does not come back";
  EXPECT_EQ(builder.Toasts().Count(), 0u);
}

TEST_F(FrameBuilderTest, NoticesShowWhereTheSceneKeepsTheirPlace) {
  fx->Build({{"objects",
              {{{"name", "NoticeDisplay"},
                {"tag", "GameService"},
                {"components",
                 {{{"type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}},
                   {"offset", {24, 64}}, {"size", {440, 84}}}}}}}}});
  FrameBuilder builder;
  builder.Toasts().Push("Here", "");
  fx->Step(1);
  const RenderFrame frame = builder.Build(fx->World(), {kReference, {}});
  const UiDraw* panel = nullptr;
  for (const UiDraw& d : frame.ui)
    if (d.text.empty() && d.rect.width > 400 && d.rect.width < 480) panel = &d;
  ASSERT_NE(panel, nullptr);
  const float s = kReference.x / 1280.0f;
  EXPECT_NEAR(panel->rect.x, 24 * s, 1e-3f) << "top-left, as the scene places it";
  EXPECT_NEAR(panel->rect.y, 64 * s, 1e-3f);
}

// A screen, in the world or in the interface, shows its own picture until its video has started
// and the video's first picture has come; after the video stops it keeps the last picture.
TEST_F(FrameBuilderTest, AVideoScreenShowsItsOwnPictureUntilItsVideosFirstPictureHasCome) {
  fx->Build({{"objects",
              {{{"name", "Commentary"},
                {"components",
                 {{{"type", "UIRect"}, {"size", {256, 144}}},
                  {{"type", "RawImage"}, {"texture", "textures/show/streamer.png"}},
                  {{"type", "VideoPlayer"}, {"file", "Angery_1 (1).mp4"}}}}}}}});
  SceneObject* wall = fx->Object("Wall", nullptr, {0, 1.5f, 5});
  Mesh(wall, "quad")->SetMainTexture({"textures/ads/net_1_a.png"});
  auto* wallVideo = fx->Add<zk::VideoPlayer>(wall);
  wallVideo->SetFile("Quirbo_01 (1).mp4");
  auto* commentary = fx->World().FindByName("Commentary")->GetComponent<zk::VideoPlayer>();
  ASSERT_NE(commentary, nullptr);

  std::set<int> shown;
  FrameOptions options{kReference, {}};
  options.videoPictureShown = [&](int id) { return shown.count(id) > 0; };
  const auto textures = [&](const FrameOptions& o) {
    FrameBuilder builder;
    const RenderFrame frame = builder.Build(fx->World(), o);
    std::pair<std::string, std::string> out;  // the wall's, the interface screen's
    for (const MeshDraw& d : frame.meshes) out.first = d.texture;
    for (const UiDraw& d : frame.ui) out.second = d.texture;
    return out;
  };
  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(textures(options), Pair("textures/ads/net_1_a.png", "textures/show/streamer.png")) << "not started";

  wallVideo->Play();
  commentary->Play();
  fx->Step(3);
  ASSERT_TRUE(wallVideo->IsPlaying() && commentary->IsPlaying());
  ASSERT_GT(commentary->Time(), 0.0f);
  EXPECT_EQ(textures(options), Pair("textures/ads/net_1_a.png", "textures/show/streamer.png")) << "no picture yet";
  shown = {commentary->PlayerId()};
  EXPECT_EQ(textures(options), Pair("textures/ads/net_1_a.png", VideoTextureName(commentary->PlayerId())));
  shown.insert(wallVideo->PlayerId());
  const Pair both(VideoTextureName(wallVideo->PlayerId()), VideoTextureName(commentary->PlayerId()));
  EXPECT_EQ(textures(options), both);
  EXPECT_EQ(textures({kReference, {}}), both) << "without the question every started video has a picture";
  commentary->Stop();
  wallVideo->Stop();
  EXPECT_EQ(textures(options), both) << "the last picture stays";
}

TEST_F(FrameBuilderTest, TheCrosshairShowsWhileTheCursorIsLockedAndTheOverlayWhenAsked) {
  FrameBuilder builder;
  EXPECT_TRUE(builder.Build(fx->World(), {kReference, {}}).ui.empty());
  fx->World().SetCursorLocked(true);
  const RenderFrame locked = builder.Build(fx->World(), {kReference, "60 fps  16.7 ms"});
  ASSERT_EQ(locked.ui.size(), 5u);  // four arms and the overlay
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(glm::distance(locked.ui[i].rect.Center(), glm::vec2(640, 360)), 0, 13);
  EXPECT_EQ(locked.ui[4].text, "60 fps  16.7 ms");
}


// The F3 overlay keeps one corner, the top right, in every scene at every size, and covers no
// text or picture of the interface there (the show's badges and portrait, a room's hint),
// however narrow the screen: it stands below them.
TEST(FrameBuilderOverlay, TheOverlayKeepsTheTopRightCornerEverywhere) {
  for (const char* scene : {"ScoreMode", "Room1", "MainMenu", "Hall", "HTML 5", "Area_51"}) {
    zk::test::Fixture fx;
    std::string error;
    ASSERT_TRUE(fx.World().LoadScene(scene, &error)) << error;
    fx.Step(2);
    for (glm::vec2 screen : {kReference, glm::vec2(1920, 1080), glm::vec2(800, 600), glm::vec2(390, 844),
                             glm::vec2(844, 390)}) {
      FrameBuilder builder;
      FrameOptions options{screen, "60 fps  16.7 ms"};
      options.fonts = &HeadlessFonts();
      const RenderFrame frame = builder.Build(fx.World(), options);
      const UiDraw* overlay = nullptr;
      for (const UiDraw& d : frame.ui)
        if (d.text == "60 fps  16.7 ms") overlay = &d;
      ASSERT_NE(overlay, nullptr);
      const Rect o = overlay->rect;
      EXPECT_NEAR(o.x + o.width, screen.x - 8, 1e-3f) << scene << " at " << screen.x << "x" << screen.y;
      EXPECT_LT(o.y, screen.y * 0.5f) << scene << " at " << screen.x << "x" << screen.y;
      EXPECT_GE(o.x, 0) << scene;
      const auto overlaps = [&](const Rect& r) {
        return o.x < r.x + r.width && r.x < o.x + o.width && o.y < r.y + r.height && r.y < o.y + o.height;
      };
      for (const UiDraw& d : frame.ui) {
        if (d.text.empty() || &d == overlay) continue;
        EXPECT_FALSE(overlaps(LayoutUiText(HeadlessFonts(), d).layout.bounds))
            << scene << ": " << d.text << " at " << screen.x << "x" << screen.y;
      }
      for (const PlacedWidget& w : PlaceWidgets(fx.World(), screen, HeadlessFonts())) {
        // A frame around the whole screen or a flash over it is a background, not in the corner.
        const bool picture = w.picture && w.opacity > 0 && w.rect.width * w.rect.height <= 0.25f * screen.x * screen.y;
        if (!picture) continue;
        EXPECT_FALSE(overlaps(w.rect)) << scene << " at " << screen.x << "x" << screen.y << ": over " << w.object->Name();
      }
    }
  }
}

// While a run is watched its timeline takes the bottom of the screen: the HUD (health and
// ammunition along the bottom), the panels and a notice all stand above it, at every size.
TEST(FrameBuilderOverlay, TheGamesInterfaceStandsAboveAWatchedRunsTimeline) {
  for (const char* scene : {"ScoreMode", "Room1", "HTML 5"}) {
    zk::test::Fixture fx;
    std::string error;
    ASSERT_TRUE(fx.World().LoadScene(scene, &error)) << error;
    fx.Step(2);
    for (glm::vec2 screen : {kReference, glm::vec2(800, 600), glm::vec2(390, 844)}) {
      FrameBuilder builder;
      builder.Toasts().Push("Trophy unlocked: Bare Hands", "");
      const Rect panel = LayTimeline(screen).panel;
      FrameOptions options{screen, {}};
      options.fonts = &HeadlessFonts();
      options.bottomBand = panel.height;
      const RenderFrame frame = builder.Build(fx.World(), options);
      bool bottomRow = false;  // something of the interface within a timeline's height of it
      for (const UiDraw& d : frame.ui) {
        Rect r = d.rect;
        if (!d.text.empty()) r = LayoutUiText(HeadlessFonts(), d).layout.bounds;
        if (r.width <= 0 || r.height <= 0) continue;
        bottomRow = bottomRow || r.y + r.height > panel.y - panel.height;
        EXPECT_LE(r.y + r.height, panel.y + 0.5f)
            << scene << " at " << screen.x << "x" << screen.y << ": \"" << d.text << "\" [" << r.x << ", " << r.y
            << ", " << r.width << ", " << r.height << "] under the timeline from " << panel.y;
      }
      EXPECT_TRUE(bottomRow) << scene << ": the interface's bottom row moved up to the timeline, not away";
    }
  }
}

// The timeline's own texts read at every size: none under 12 pixels, each inside the panel
// and its own place (a button's word on its button), none running into another.
TEST(FrameBuilderOverlay, AWatchedRunsTimelineReadsAtEverySize) {
  TimelineState state;
  state.title = "ScoreMode, seed 1";
  state.frame = 4321;
  state.length = 36000;
  state.speed = 0;  // "x0.25", the widest speed
  state.marks = {{100, zk::engine::RunMark::Kind::Kill}, {2000, zk::engine::RunMark::Kind::Pickup}};
  for (glm::vec2 screen : {kReference, glm::vec2(800, 600), glm::vec2(390, 844), glm::vec2(844, 390)}) {
    std::vector<UiDraw> ui;
    AddTimeline(state, screen, ui);
    const Rect panel = LayTimeline(screen).panel;
    std::vector<std::pair<std::string, Rect>> texts;
    for (const UiDraw& d : ui) {
      if (d.text.empty()) continue;
      const Rect t = LayoutUiText(HeadlessFonts(), d).layout.bounds;
      const std::string where = "\"" + d.text + "\" at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
      EXPECT_GE(d.fontSize, 12.0f) << where;
      EXPECT_TRUE(t.x >= d.rect.x - 0.5f && t.x + t.width <= d.rect.x + d.rect.width + 0.5f &&
                  t.y >= panel.y - 0.5f && t.y + t.height <= panel.y + panel.height + 0.5f)
          << where << ": [" << t.x << ", " << t.y << ", " << t.width << ", " << t.height << "]";
      for (const auto& [other, r] : texts)
        EXPECT_FALSE(t.x < r.x + r.width && r.x < t.x + t.width && t.y < r.y + r.height && r.y < t.y + t.height)
            << where << " runs into \"" << other << "\"";
      texts.emplace_back(d.text, t);
    }
    EXPECT_GE(texts.size(), 9u) << "the title, the buttons, the speed, the clock and the legend";
  }
}

// A notice reads on every screen: on a phone held upright its text is no smaller than 12
// pixels, and its two lines stay inside its panel and on the screen.
TEST(FrameBuilderNotices, ANoticeReadsOnEveryScreen) {
  zk::test::Fixture fx;
  fx.Step(1);
  const std::string text = "Trophy unlocked: Exploding Head Syndrome";
  for (glm::vec2 screen : {kReference, glm::vec2(800, 600), glm::vec2(390, 844), glm::vec2(844, 390)}) {
    FrameBuilder builder;
    builder.Toasts().Push(text, "");
    FrameOptions options{screen, {}};
    options.fonts = &HeadlessFonts();
    const RenderFrame f = builder.Build(fx.World(), options);
    const UiDraw* line = nullptr;
    const UiDraw* panel = nullptr;
    for (const UiDraw& d : f.ui) {
      if (d.text == text) line = &d;
      else if (d.text.empty() && d.rect.width < screen.x) panel = &d;
    }
    ASSERT_NE(line, nullptr) << screen.x;
    ASSERT_NE(panel, nullptr) << screen.x;
    EXPECT_GE(line->fontSize, 12.0f) << screen.x << "x" << screen.y;
    const Rect t = LayoutUiText(HeadlessFonts(), *line).layout.bounds;
    const Rect p = panel->rect;
    EXPECT_TRUE(t.x >= p.x && t.y >= p.y && t.x + t.width <= p.x + p.width && t.y + t.height <= p.y + p.height)
        << screen.x << "x" << screen.y << ": [" << t.x << ", " << t.y << ", " << t.width << ", " << t.height << "] in ["
        << p.x << ", " << p.y << ", " << p.width << ", " << p.height << "]";
    EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.width <= screen.x && p.y + p.height <= screen.y) << screen.x;
  }
}

// Where every place for a notice is taken (a panel over the whole of a phone's screen, its
// headings everywhere), the notice covers none of them: it waits, and comes up for its whole
// time once the panel is gone.
TEST(FrameBuilderNotices, ANoticeWaitsWhileEveryPlaceIsTaken) {
  zk::test::Fixture fx;
  FrameBuilder builder;
  builder.Toasts().Push("Trophy unlocked: Bare Hands", "");
  const auto noticeDrawn = [&](bool panel) -> const UiDraw* {
    static RenderFrame f;
    FrameOptions o{glm::vec2(390, 844), {}};
    if (panel) {
      UiDraw options;  // the Options panel's lines, from top to bottom of the screen
      options.rect = {0, 0, 390, 844};
      options.text = "Options\nControls (click a key to change it)";
      options.color = glm::vec4(0.0f);
      o.serviceUi = {options};
    }
    f = builder.Build(fx.World(), o);
    for (const UiDraw& d : f.ui)
      if (d.text == "Trophy unlocked: Bare Hands") return &d;
    return nullptr;
  };
  fx.Step(1);
  EXPECT_EQ(noticeDrawn(true), nullptr) << "no notice over the panel's headings";
  fx.StepSeconds(ToastQueue::kShowSeconds + 1);
  EXPECT_EQ(noticeDrawn(true), nullptr) << "still waiting while the panel is open";
  const UiDraw* shown = noticeDrawn(false);
  ASSERT_NE(shown, nullptr) << "the notice comes up once the panel has gone";
  EXPECT_FLOAT_EQ(shown->textColor.a, 1.0f) << "for its whole time, not at the end of it";
}

// A notice keeps clear of what is being read: off a window's heading and the HUD's lines at the
// scene's notice place, and off the frame-time overlay; where nothing is in the way it stays put.
TEST(FrameBuilderNotices, ANoticeMovesOffAWindowsHeadingTheHudAndTheOverlay) {
  zk::test::Fixture fx;
  FrameBuilder builder;
  const auto notice = [&](FrameOptions options) -> Rect {
    builder.Toasts().Push("Trophy unlocked: Bare Hands", "");
    const RenderFrame f = builder.Build(fx.World(), options);
    for (const UiDraw& d : f.ui)
      if (d.text == "Trophy unlocked: Bare Hands") return d.rect;
    ADD_FAILURE() << "no notice drawn";
    return {};
  };
  const auto apart = [](const Rect& a, const Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
  };
  fx.Step(1);
  const Rect free = notice({kReference, {}});
  EXPECT_GT(free.x, 640) << "the top-right corner when nothing is in the way";
  EXPECT_LT(free.y, 100);

  UiDraw heading;  // a window's heading, right-aligned at the top as the trophy window's count is
  heading.rect = {140, 30, 1000, 40};
  heading.text = "3 of 19 unlocked";
  heading.align = TextAlign::Right;
  heading.color = glm::vec4(0.0f);
  const struct {
    const char* what;
    std::vector<UiDraw> window;
    std::string overlay;
    Rect keepOff;
  } cases[] = {
      {"a window's heading", {heading}, "", {1000, 30, 140, 40}},
      {"the frame-time overlay", {}, "60 fps", OverlayRect(kReference)},
  };
  for (const auto& c : cases) {
    builder = FrameBuilder{};
    FrameOptions o{kReference, c.overlay};
    o.serviceUi = c.window;
    const Rect r = notice(o);
    EXPECT_TRUE(apart(r, c.keepOff)) << c.what << ": notice at " << r.x << ", " << r.y;
    EXPECT_GE(r.x, 0) << c.what;
    EXPECT_LE(r.x + r.width, kReference.x) << c.what;
  }

  // A line of the HUD where the scene keeps its notices: the notice goes elsewhere.
  fx.Build({{"objects",
             {{{"name", "Timer"},
               {"components",
                {{{"type", "UIRect"}, {"anchorMin", {1, 0}}, {"anchorMax", {1, 0}}, {"pivot", {1, 0}},
                  {"offset", {-30, 30}}, {"size", {300, 40}}},
                 {{"type", "Text"}, {"text", "Time left: 40"}, {"fontSize", 28}, {"alignment", "top-right"}}}}}}}});
  fx.Step(1);
  builder = FrameBuilder{};
  const Rect hud = LayoutWidgets(fx.World(), kReference).back().rect;
  const Rect r = notice({kReference, {}});
  EXPECT_TRUE(apart(r, hud)) << "the HUD's line stays readable: notice at " << r.x << ", " << r.y;
}

}  // namespace
}  // namespace zk::gles
