// The GLES3 renderer drawn into an off-screen framebuffer and read back pixel by pixel.
#include "backends/gles/gl_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <glm/gtc/matrix_transform.hpp>

#if ZARNIK_HAVE_OFFSCREEN
#include <GLES3/gl3.h>
#endif

#if ZARNIK_HAVE_OFFSCREEN
#include "backends/desktop/offscreen_context.h"
#endif

namespace zk::gles {
namespace {

#if ZARNIK_HAVE_OFFSCREEN

// Pixel coordinates written out in the tests depend on this size: 64, 48 is the middle and 127, 95
// the last corner. Change it and they have to move too.
constexpr glm::ivec2 kSize{128, 96};

RgbaImage Solid(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  RgbaImage image;
  image.width = image.height = size;
  for (int i = 0; i < size * size; ++i) image.pixels.insert(image.pixels.end(), {r, g, b, a});
  return image;
}

// Unpacks red from the top byte down to alpha in the lowest. The channels come back as signed
// ints, so they can be compared and scaled without wrapping.
glm::ivec4 Pixel(const RgbaImage& image, int x, int y) {
  const std::uint32_t p = image.PixelAt(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF)};
}

// Each argument is copied once because it is often Center(), which draws a whole frame; reading it
// per channel would render three times. Alpha is left out of the comparison. Being a macro, it
// reports a failure at the line of the test that used it.
#define EXPECT_COLOR_NEAR(actual, expected, tolerance)                                            \
  do {                                                                                            \
    const glm::ivec4 a_ = (actual);                                                               \
    const glm::ivec4 e_ = (expected);                                                             \
    for (int c_ = 0; c_ < 3; ++c_) EXPECT_NEAR(a_[c_], e_[c_], tolerance) << "channel " << c_;    \
  } while (0)

// A camera at the origin looking down -Z, with its pictures in a temporary assets folder.
class RendererTest : public testing::Test {
 protected:
  // The context has to exist before the renderer, which makes its GL objects in it. Without a
  // context the test is skipped, but googletest still runs TearDown, so everything there must cope
  // with members that were never set.
  void SetUp() override {
    std::string error;
    context_ = desktop::OffscreenContext::Create(kSize, error);
    if (!context_) GTEST_SKIP() << "no off-screen GLES 3 context: " << error;
    // The process id keeps test processes running side by side from sharing a folder, which
    // TearDown deletes whole.
    assets_ = std::filesystem::temp_directory_path() / ("zarnik_renderer_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(assets_ / "textures");
    ASSERT_TRUE(WritePng((assets_ / "textures/red.png").string(), Solid(4, 255, 0, 0, 255)));
    ASSERT_TRUE(WritePng((assets_ / "textures/half_blue.png").string(), Solid(4, 0, 0, 255, 128)));
    ASSERT_TRUE(WritePng((assets_ / "textures/clear.png").string(), Solid(4, 0, 0, 0, 0)));
    renderer_ = std::make_unique<GlRenderer>();
    RendererOptions options;
    options.assetsRoot = assets_.string();
    ASSERT_TRUE(renderer_->Initialize(options, error, [this](const std::string& l) { log_.push_back(l); })) << error;
    // Initialize must log nothing, so that whatever a test later finds in log_ came from its own
    // draws.
    EXPECT_TRUE(log_.empty());
    frame_.clearColor = {0, 0, 0, 1};
    // Ambient 0.2 and light 0.8 add up to 1: a white face turned squarely to the light reads 255,
    // and one turned away reads 0.2 * 255 = 51. The direction is the way the light travels, so -Z
    // lights the faces that look back at the camera.
    frame_.ambient = glm::vec3(0.2f);
    frame_.light.color = glm::vec3(0.8f);
    frame_.light.direction = {0, 0, -1};
  }
  void TearDown() override {
    renderer_.reset();  // its GL objects go before the context
    context_.reset();
    // The path is still empty when SetUp skipped before choosing a folder, and then there is
    // nothing to remove.
    if (!assets_.empty()) std::filesystem::remove_all(assets_);
  }

  // Scales first and then moves, so size is the width in world units and does not stretch the
  // position. Unlit by default, which lets a test expect the exact colour it gave; tests about
  // light switch that off again.
  static MeshDraw Quad(glm::vec3 at, float size, glm::vec4 color, std::string texture = {}) {
    MeshDraw draw;
    draw.mesh = MeshKind::Quad;
    draw.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size));
    draw.baseColor = color;
    draw.texture = std::move(texture);
    draw.unlit = true;
    return draw;
  }
  static UiDraw Panel(Rect rect, glm::vec4 color) {
    UiDraw draw;
    draw.rect = rect;
    draw.color = color;
    return draw;
  }
  // Draws frame_ as it stands and reads it back. frame_ lives on between calls, so a test can
  // change one field and render again, but meshes and ui also stay until they are replaced.
  RgbaImage Render() {
    renderer_->Draw(frame_, kSize);
    return renderer_->ReadPixels(kSize);
  }
  // Every call renders a new frame, so LastStats afterwards describes that frame, and two calls
  // are two chances to log a report.
  glm::ivec4 Center() { return Pixel(Render(), kSize.x / 2, kSize.y / 2); }

  // Declared before renderer_, since members are destroyed in reverse order and the renderer has
  // to go first even without TearDown's resets.
  std::unique_ptr<desktop::OffscreenContext> context_;
  std::unique_ptr<GlRenderer> renderer_;
  std::filesystem::path assets_;
  std::vector<std::string> log_;
  RenderFrame frame_;
};

TEST_F(RendererTest, ClearsToTheClearColour) {
  frame_.clearColor = {0.2f, 0.4f, 0.6f, 1};
  const RgbaImage image = Render();
  // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153. Opposite corners are read to show that the clear
  // covers the full target.
  EXPECT_COLOR_NEAR(Pixel(image, 0, 0), glm::ivec4(51, 102, 153, 255), 1);
  EXPECT_COLOR_NEAR(Pixel(image, 127, 95), glm::ivec4(51, 102, 153, 255), 1);
  EXPECT_EQ(Pixel(image, 5, 5).a, 255);
}

// An open sky fills only what the world leaves: the clear colour at the horizon, its top colour
// overhead, clouds over it; without one, the clear colour everywhere.
TEST_F(RendererTest, AnOpenSkyShowsOverheadWhereNothingIsDrawn) {
  ASSERT_TRUE(WritePng((assets_ / "textures/cloud.png").string(), Solid(4, 255, 255, 255, 255)));
  const glm::vec4 horizon{0.2f, 0.2f, 0.2f, 1}, top{0.0f, 0.0f, 1.0f, 1};
  const struct {
    const char* name;
    glm::vec4 skyTop;
    const char* clouds;
    bool blueOverhead, whiteOverhead;
  } cases[] = {
      {"no sky", glm::vec4(0), "", false, false},
      {"a sky", top, "", true, false},
      {"a cloudy sky", top, "textures/cloud.png", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame_.clearColor = horizon;
    frame_.skyTop = c.skyTop;
    frame_.skyClouds = c.clouds;
    frame_.meshes = {Quad({0, 0, -3}, 0.5f, glm::vec4(1), "textures/red.png")};
    const RgbaImage image = Render();
    // The camera looks level, so row 48 lies at the horizon and row 0 is the highest view of the
    // sky. Column 4 is well clear of the small quad in the middle.
    const glm::ivec4 overhead = Pixel(image, 64, 0), level = Pixel(image, 4, 48);
    EXPECT_COLOR_NEAR(Pixel(image, 64, 48), glm::ivec4(255, 0, 0, 255), 2);  // the world stays in front
    EXPECT_COLOR_NEAR(level, glm::ivec4(51, 51, 51, 255), 3);                 // the horizon: the clear colour
    // The top row is not straight up, so its colour may still hold some of the horizon's. The
    // limits ask only for a plain change from grey 51: red falling below it and blue rising far
    // above.
    EXPECT_EQ(overhead.b > 120 && overhead.r < 40, c.blueOverhead);
    EXPECT_EQ(overhead.r > 180 && overhead.g > 180, c.whiteOverhead);
    if (!c.blueOverhead && !c.whiteOverhead) {
      EXPECT_COLOR_NEAR(overhead, glm::ivec4(51, 51, 51, 255), 1);
    }
  }
}

TEST_F(RendererTest, AnUnlitQuadShowsItsPictureWhereItStands) {
  frame_.meshes.push_back(Quad({0, 0, -3}, 1.0f, glm::vec4(1), "textures/red.png"));
  const RgbaImage image = Render();
  EXPECT_COLOR_NEAR(Pixel(image, 64, 48), glm::ivec4(255, 0, 0, 255), 2);
  EXPECT_COLOR_NEAR(Pixel(image, 2, 2), glm::ivec4(0, 0, 0, 255), 2);
  EXPECT_EQ(renderer_->LastStats().meshDraws, 1);
}

// The box shows the camera its near face. With the light along -Z that face gets 0.2 + 0.8 = 1, or
// 255; with the light reversed only the ambient is left, 51.
TEST_F(RendererTest, FacesTurnedToTheLightAreLitAndOthersGetOnlyAmbient) {
  MeshDraw box;
  box.mesh = MeshKind::Box;
  box.model = glm::translate(glm::mat4(1.0f), {0, 0, -3});
  frame_.meshes.push_back(box);
  const glm::ivec4 lit = Center();
  frame_.light.direction = {0, 0, 1};  // now it shines on the far side
  const glm::ivec4 shaded = Center();
  EXPECT_COLOR_NEAR(lit, glm::ivec4(255, 255, 255, 255), 2);
  EXPECT_COLOR_NEAR(shaded, glm::ivec4(51, 51, 51, 255), 2);
}

// A floor facing the camera, lit by a sun slanting from the left, and a box that stands in its
// light: the floor's middle is in the box's shadow, unless shadows are off.
TEST_F(RendererTest, TheSunCastsAShadowUnlessShadowsAreOff) {
  MeshDraw floor = Quad({0, 0, -6}, 6.0f, glm::vec4(1));
  floor.unlit = false;
  MeshDraw box;
  box.mesh = MeshKind::Box;
  // The light moves 0.5 to the right for each unit it goes away from the camera. From the box at x
  // -1, z -4 it reaches the floor at z -6 two units later, at x -1 + 2 * 0.5 = 0, the middle of
  // the picture. The box itself stands left of the middle and does not hide that spot.
  box.model = glm::scale(glm::translate(glm::mat4(1.0f), {-1.0f, 0, -4}), glm::vec3(0.6f));
  frame_.meshes = {floor, box};
  frame_.light.direction = {0.5f, 0, -1};
  const struct {
    bool option, sceneCasts, shadowed;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  glm::ivec4 lit{0};
  for (const auto& c : cases) {
    frame_.shadows = c.option;
    frame_.light.shadows = c.sceneCasts;
    const glm::ivec4 middle = Center();
    EXPECT_EQ(renderer_->LastStats().shadowDraws > 0, c.shadowed) << "a shadow pass only when both allow it";
    if (c.shadowed) {
      EXPECT_LT(middle.r, 150) << "in the box's shadow";
    } else {
      // Kept from the cases without a shadow for the check after the loop. The slanting sun meets
      // the floor at a cosine of about 0.89, so it should read near (0.2 + 0.8 * 0.89) * 255,
      // about 233, against 51 in shadow.
      lit = middle;
    }
  }
  EXPECT_GT(lit.r, 200) << "in the sun";
  // Away from the box's shadow the floor is lit whether shadows are drawn or not.
  frame_.shadows = frame_.light.shadows = true;
  // Roughly two units right of the middle: still on the floor, which reaches three, but outside
  // the shadow. A floor that wrongly shadowed itself would show up here.
  EXPECT_GT(Pixel(Render(), 92, 48).r, 200);
}

TEST_F(RendererTest, PointLightsFogAndBrightnessChangeWhatTheWorldLooksLike) {
  MeshDraw wall = Quad({0, 0, -4}, 1.0f, glm::vec4(1));
  wall.unlit = false;
  frame_.meshes = {wall};
  frame_.light.color = glm::vec3(0.0f);  // only the ambient and the lamps
  frame_.ambient = glm::vec3(0.2f);
  // With the sun black only the ambient is left, about 51. The lamp and brightness checks below
  // are measured against this value.
  const int dark = Center().r;
  frame_.pointLights = {{{0, 0, -3.5f}, {0.6f, 0.6f, 0.6f}, 5.0f}};
  const int lamp = Center().r;
  EXPECT_GT(lamp, dark + 40) << "a lamp in front of the wall lights it";
  frame_.pointLights.clear();
  // The wall stands 4 away and the fog is complete at 3, so none of the wall's own colour may
  // remain.
  frame_.fog = {0, 0, 1, 1};
  frame_.fogStart = 1;
  frame_.fogEnd = 3;
  // Beyond the fog's end only the fog is seen.
  EXPECT_COLOR_NEAR(Center(), glm::ivec4(0, 0, 255, 255), 3);
  // Lamps and fog must both be gone before the brightness check, or the wall would not start from
  // the dark value: 51 * 1.5 is about 76.
  frame_.fog = glm::vec4(0.0f);
  frame_.brightness = 1.5f;
  EXPECT_NEAR(Center().r, dark * 1.5, 3);
}

// A picture red on its left half and green on its right, on a quad 2 units wide: stretched
// once, or repeated every unit when the draw gives a repeat's size.
TEST_F(RendererTest, APictureRepeatsByWorldUnitsWhenTiled) {
  RgbaImage halves;
  halves.width = 2;
  halves.height = 1;
  halves.pixels = {255, 0, 0, 255, 0, 255, 0, 255};
  ASSERT_TRUE(WritePng((assets_ / "textures/halves.png").string(), halves));
  MeshDraw quad = Quad({0, 0, -2}, 2.0f, glm::vec4(1), "textures/halves.png");
  const int leftOfCentre = 54, rightOfCentre = 74;  // a quarter unit either side of the middle
  const struct {
    // Stretched once, the points at -0.25 and 0.25 fall at 0.375 and 0.625 of the picture: red,
    // then green. Repeated every unit, they fall at 0.75 and, after wrapping, 0.25: green, then
    // red. The two colours swapping sides is what proves the repeat.
    float tile;
    bool leftRed, rightRed;
  } cases[] = {{0.0f, true, false}, {1.0f, false, true}};
  for (const auto& c : cases) {
    quad.tile = c.tile;
    frame_.meshes = {quad};
    const RgbaImage image = Render();
    EXPECT_EQ(Pixel(image, leftOfCentre, 48).r > 128, c.leftRed) << "tile " << c.tile;
    EXPECT_EQ(Pixel(image, rightOfCentre, 48).r > 128, c.rightRed) << "tile " << c.tile;
  }
}

TEST_F(RendererTest, AModelsPartIsDrawnAndAMissingModelOnlyReported) {
  // One part: a square facing +z, 1 unit wide, as the asset tool writes it.
  std::filesystem::create_directories(assets_ / "models");
  // Each vertex is six numbers, a position and then a normal. The indices run counter-clockwise
  // seen from +z, which makes that side the front; the other winding would be culled. The stream
  // is a temporary, so the file is closed and complete before anything is drawn.
  std::ofstream(assets_ / "models/square.json") << R"({"parts": [{"name": "face", "color": [0, 1, 0],
    "vertices": [-0.5,-0.5,0, 0,0,1,  0.5,-0.5,0, 0,0,1,  0.5,0.5,0, 0,0,1,  -0.5,0.5,0, 0,0,1],
    "indices": [0,1,2, 0,2,3]}]})";
  MeshDraw d;
  d.modelFile = "models/square.json";
  d.part = 0;
  d.model = glm::translate(glm::mat4(1.0f), {0, 0, -2});
  d.baseColor = {0, 1, 0, 1};
  d.unlit = true;
  frame_.meshes = {d};
  // Drawn where it stands, facing the camera (not culled away).
  EXPECT_COLOR_NEAR(Center(), glm::ivec4(0, 255, 0, 255), 2);
  d.modelFile = "models/none.json";
  frame_.meshes = {d};
  // Together with Center() below this draws the missing model in two frames, yet the log may name
  // it only once.
  Render();
  EXPECT_EQ(Center(), glm::ivec4(0, 0, 0, 255));
  int reports = 0;
  for (const std::string& l : log_) reports += l.find("models/none.json") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

TEST_F(RendererTest, AQuadSeenFromBehindIsLitLikeItsFront) {
  MeshDraw quad = Quad({0, 0, -3}, 1.0f, glm::vec4(1));
  quad.unlit = false;
  frame_.meshes = {quad};
  const glm::ivec4 front = Center();
  // The turn is applied on the right, so the quad spins about its own middle and stays in place.
  // Its normal now points away from the camera and the light, and without turning it round for the
  // back side the quad would show only ambient.
  frame_.meshes[0].model = glm::rotate(quad.model, glm::radians(180.0f), glm::vec3(0, 1, 0));
  const glm::ivec4 back = Center();
  EXPECT_COLOR_NEAR(back, front, 2);
  // Rules out both sides matching merely because neither was lit.
  EXPECT_GT(front.r, 200);
}

TEST_F(RendererTest, AMissingPictureDrawsTheCheckerAndIsReportedOnce) {
  frame_.meshes.push_back(Quad({0, 0, -2}, 2.0f, glm::vec4(1), "textures/not_there.png"));
  // Two frames are drawn on purpose: a report repeated per frame would leave two lines in the log.
  const glm::ivec4 first = Center();
  Center();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("textures/not_there.png"), std::string::npos);
  // Which square of the checker lands on the middle pixel is left open, so either of its colours
  // passes.
  const bool magenta = first.r > 250 && first.g < 5 && first.b > 250;
  const bool white = first.r > 250 && first.g > 250 && first.b > 250;
  EXPECT_TRUE(magenta || white) << first.r << "," << first.g << "," << first.b;
}

TEST_F(RendererTest, TheNearerOpaqueDrawWinsWhateverTheListOrder) {
  const MeshDraw nearRed = Quad({0, 0, -2}, 1.0f, {1, 0, 0, 1});
  const MeshDraw farGreen = Quad({0, 0, -4}, 4.0f, {0, 1, 0, 1});
  // Both orders are tried because painting in list order would get one of them right by luck.
  frame_.meshes = {nearRed, farGreen};
  EXPECT_COLOR_NEAR(Center(), glm::ivec4(255, 0, 0, 255), 2);
  frame_.meshes = {farGreen, nearRed};
  EXPECT_COLOR_NEAR(Center(), glm::ivec4(255, 0, 0, 255), 2);
}

TEST_F(RendererTest, TheViewModelIsDrawnOverTheWorldEvenWhenAWallIsNearer) {
  MeshDraw wall = Quad({0, 0, -1}, 4.0f, {0, 1, 0, 1});
  MeshDraw gun = Quad({0, 0, -2}, 1.0f, {1, 0, 0, 1});
  gun.viewModel = true;
  // The gun is listed first and stands behind the wall, so neither list order nor depth could put
  // it in front; only its viewModel flag can. The wall fills the view, which makes the corner
  // green.
  frame_.meshes = {gun, wall};
  const RgbaImage image = Render();
  EXPECT_COLOR_NEAR(Pixel(image, 64, 48), glm::ivec4(255, 0, 0, 255), 2);
  EXPECT_COLOR_NEAR(Pixel(image, 3, 3), glm::ivec4(0, 255, 0, 255), 2);
}

TEST_F(RendererTest, SeeThroughDrawsBlendOverWhatIsBehindThem) {
  // The see-through quad comes first in the list, but it can blend with the blue only if the
  // opaque one is drawn before it. Half of each colour gives 128 red and 128 blue.
  frame_.meshes = {Quad({0, 0, -2}, 1.0f, {1, 0, 0, 0.5f}), Quad({0, 0, -4}, 4.0f, {0, 0, 1, 1})};
  EXPECT_COLOR_NEAR(Center(), glm::ivec4(128, 0, 128, 255), 3);
  // A picture with half-clear pixels blends too, though its colour is opaque.
  frame_.meshes = {Quad({0, 0, -4}, 4.0f, {1, 0, 0, 1}), Quad({0, 0, -2}, 1.0f, glm::vec4(1), "textures/half_blue.png")};
  // The picture's alpha is 128 of 255, a little over half, so blue gets 128 and the red behind
  // keeps 127.
  EXPECT_COLOR_NEAR(Center(), glm::ivec4(127, 0, 128, 255), 3);
}

TEST_F(RendererTest, TheSecondColourShowsWhereThePictureIsClear) {
  // Every pixel of this picture has alpha 0, so green can come only from the second colour; plain
  // blending would leave the black background.
  MeshDraw board = Quad({0, 0, -2}, 1.0f, glm::vec4(1), "textures/clear.png");
  board.hasSecondColor = true;
  board.secondColor = {0, 1, 0, 1};
  frame_.meshes = {board};
  EXPECT_COLOR_NEAR(Center(), glm::ivec4(0, 255, 0, 255), 2);
}

TEST_F(RendererTest, ABillboardTurnsToFaceTheCamera) {
  MeshDraw sprite = Quad({0, 0, -3}, 1.0f, {1, 0, 0, 1});
  // Turned by 90 degrees the quad has no width on screen, so the first check sees the background.
  // The billboard flag must then override this rotation.
  sprite.model = glm::rotate(sprite.model, glm::radians(90.0f), glm::vec3(0, 1, 0));  // edge-on
  frame_.meshes = {sprite};
  EXPECT_COLOR_NEAR(Center(), glm::ivec4(0, 0, 0, 255), 2);
  frame_.meshes[0].billboard = true;
  EXPECT_COLOR_NEAR(Center(), glm::ivec4(255, 0, 0, 255), 2);
}

TEST_F(RendererTest, MeshesSharingMeshAndPictureGoOutInOneCall) {
  for (int i = 0; i < 30; ++i) frame_.meshes.push_back(Quad({i * 0.1f - 1.5f, 0, -5}, 0.1f, {1, 1, 0, 1}));
  Render();
  EXPECT_EQ(renderer_->LastStats().meshDraws, 1);
  EXPECT_EQ(renderer_->LastStats().meshInstances, 30);
  // Interleaving two pictures and another mesh still groups them: three calls.
  for (int i = 0; i < 10; ++i) {
    // The even quads have no picture and join the 30 above although their colour differs, so
    // colour does not split a group. That leaves 35 plain quads, 5 red-picture quads and 10
    // spheres: three calls and 50 instances.
    frame_.meshes.push_back(Quad({0, i * 0.1f, -5}, 0.1f, glm::vec4(1), i % 2 ? "textures/red.png" : ""));
    MeshDraw ball;
    ball.mesh = MeshKind::Sphere;
    ball.model = glm::translate(glm::mat4(1.0f), {i * 0.2f, -1, -6});
    frame_.meshes.push_back(ball);
  }
  Render();
  EXPECT_EQ(renderer_->LastStats().meshDraws, 3);
  EXPECT_EQ(renderer_->LastStats().meshInstances, 50);
}

TEST_F(RendererTest, UiPaintsInListOrderWithRowZeroAtTheTop) {
  // The panels overlap from x 16 to 32, so pixel 20, 4 lies in both and shows the later one. Pixel
  // 4, 90 would be red if the rows were upside down.
  frame_.ui = {Panel({0, 0, 32, 24}, {1, 0, 0, 1}), Panel({16, 0, 32, 24}, {0, 1, 0, 1})};
  const RgbaImage image = Render();
  EXPECT_COLOR_NEAR(Pixel(image, 4, 4), glm::ivec4(255, 0, 0, 255), 1);
  EXPECT_COLOR_NEAR(Pixel(image, 20, 4), glm::ivec4(0, 255, 0, 255), 1);
  EXPECT_COLOR_NEAR(Pixel(image, 4, 90), glm::ivec4(0, 0, 0, 255), 1);
  EXPECT_COLOR_NEAR(Pixel(image, 60, 4), glm::ivec4(0, 0, 0, 255), 1);
}

TEST_F(RendererTest, UiTextPutsItsInkInsideItsRectangle) {
  // The panel's own colour is fully clear, so each bright pixel found below belongs to a letter.
  UiDraw label = Panel({10, 10, 100, 40}, {0, 0, 0, 0});
  label.text = "HP 100";
  label.fontSize = 24;
  label.textColor = {1, 1, 1, 1};
  frame_.ui = {label};
  const RgbaImage image = Render();
  int inside = 0, outside = 0;
  for (int y = 0; y < kSize.y; ++y) {
    for (int x = 0; x < kSize.x; ++x) {
      // Faint smoothed edges of letters are not counted, only pixels at least half bright.
      if (Pixel(image, x, y).r < 128) continue;
      (label.rect.Contains({x + 0.5f, y + 0.5f}) ? inside : outside)++;
    }
  }
  // A least amount of ink is required, as otherwise a label that drew nothing would pass the check
  // outside.
  EXPECT_GT(inside, 30);
  EXPECT_EQ(outside, 0);
}

TEST_F(RendererTest, APasswordFieldLooksLikeStars) {
  UiDraw field = Panel({4, 30, 120, 30}, {0, 0, 0, 0});
  field.fontSize = 20;
  field.text = "***";
  frame_.ui = {field};
  const RgbaImage stars = Render();
  frame_.ui[0].text = "abc";
  // The letters stay in text and only their drawing changes: three characters must give the same
  // pixels as three stars.
  frame_.ui[0].password = true;
  EXPECT_EQ(Render().pixels, stars.pixels);
  frame_.ui[0].password = false;
  // Without the flag the letters must look different, which rules out that both earlier frames
  // matched because no text appeared.
  EXPECT_NE(Render().pixels, stars.pixels);
}

TEST_F(RendererTest, RectanglesAndTextShareOneUiDrawCall) {
  for (int i = 0; i < 20; ++i) {
    UiDraw draw = Panel({static_cast<float>(i * 5), 0, 4, 4}, {1, 1, 1, 1});
    // Five of the twenty panels carry text, spread through the list, so a renderer that switched
    // state between rectangles and letters would need many calls.
    if (i % 4 == 0) draw.text = "Health:100%";
    frame_.ui.push_back(draw);
  }
  Render();
  EXPECT_EQ(renderer_->LastStats().uiDrawCalls, 1);
  // A picture in the middle of the list must keep its place: three calls.
  UiDraw icon = Panel({50, 50, 16, 16}, {1, 1, 1, 1});
  icon.texture = "textures/red.png";
  // Ten panels come before the picture and ten after it. Gathering those into one call would
  // change what is painted over what, hence one call for each run and one for the icon.
  frame_.ui.insert(frame_.ui.begin() + 10, icon);
  Render();
  EXPECT_EQ(renderer_->LastStats().uiDrawCalls, 3);
}

TEST_F(RendererTest, AScaledWorldStillFillsTheWindowUnderAFullSizeUi) {
  renderer_->SetWorldScale(0.5f);
  EXPECT_FLOAT_EQ(renderer_->WorldScale(), 0.5f);
  frame_.clearColor = {0, 0, 1, 1};
  frame_.meshes = {Quad({0, 0, -3}, 1.0f, {1, 0, 0, 1})};
  frame_.ui = {Panel({0, 0, 1, 1}, {0, 1, 0, 1})};  // one pixel: the UI is not scaled down
  // The world is drawn at half size and stretched to the window, while the UI panel must cover
  // exactly pixel 0, 0. Were the UI scaled as well, its green would spread onto 1, 1.
  const RgbaImage image = Render();
  EXPECT_COLOR_NEAR(Pixel(image, 64, 48), glm::ivec4(255, 0, 0, 255), 2);
  EXPECT_COLOR_NEAR(Pixel(image, 127, 95), glm::ivec4(0, 0, 255, 255), 2);
  EXPECT_COLOR_NEAR(Pixel(image, 0, 0), glm::ivec4(0, 255, 0, 255), 2);
  EXPECT_COLOR_NEAR(Pixel(image, 1, 1), glm::ivec4(0, 0, 255, 255), 2);
  EXPECT_TRUE(log_.empty());
  // Out-of-range scales are held to what the renderer supports.
  renderer_->SetWorldScale(0.01f);
  // The range is 0.25 to 1: 0.01 is raised to the lower end and 3 is brought down to the upper.
  EXPECT_FLOAT_EQ(renderer_->WorldScale(), 0.25f);
  renderer_->SetWorldScale(3.0f);
  EXPECT_FLOAT_EQ(renderer_->WorldScale(), 1.0f);
}

TEST_F(RendererTest, AScreenshotHoldsWhatWasDrawn) {
  frame_.ui = {Panel({0, 0, 64, 96}, {0, 0, 1, 1})};
  renderer_->Draw(frame_, kSize);
  const auto path = (assets_ / "shot.png").string();
  ASSERT_TRUE(renderer_->SaveScreenshot(path, kSize));
  RgbaImage saved;
  ASSERT_TRUE(LoadRgbaImage(path, saved));
  // PNG loses nothing, so the saved file must equal the frame byte for byte. Nothing is drawn in
  // between, so both reads see the same frame.
  EXPECT_EQ(saved.pixels, renderer_->ReadPixels(kSize).pixels);
  EXPECT_COLOR_NEAR(Pixel(saved, 10, 10), glm::ivec4(0, 0, 255, 255), 1);
  EXPECT_COLOR_NEAR(Pixel(saved, 100, 10), glm::ivec4(0, 0, 0, 255), 1);
}

// A video's texture: held only once pixels came, whether handed over or written straight into GL
// under the name StreamTexture gives (as the page's video element does).
TEST_F(RendererTest, AVideoTextureIsHeldOnceItsPixelsCameAndDrawsWhatWasWrittenIntoIt) {
  EXPECT_FALSE(renderer_->HasTexture("video:1"));
  // HasTexture answers for the name itself. A failed load shows the checker but does not make the
  // name held, and a good file counts only after a draw has loaded it.
  frame_.meshes = {Quad({0, 0, -2}, 2.0f, glm::vec4(1), "textures/not_there.png")};
  Render();
  EXPECT_FALSE(renderer_->HasTexture("textures/not_there.png")) << "the checker is no picture of its own";
  EXPECT_FALSE(renderer_->HasTexture("textures/red.png")) << "not drawn yet";
  frame_.meshes = {Quad({0, 0, -2}, 2.0f, glm::vec4(1), "textures/red.png")};
  Render();
  EXPECT_TRUE(renderer_->HasTexture("textures/red.png"));

  const RgbaImage green = Solid(2, 0, 255, 0, 255);
  renderer_->SetTexturePixels("video:1", 2, 2, green.pixels.data());
  EXPECT_TRUE(renderer_->HasTexture("video:1"));
  // Asking for a name that already has pixels must leave them alone: video:1 is still drawn green
  // at the end of the test.
  const unsigned int given = renderer_->StreamTexture("video:1");
  EXPECT_NE(given, 0u) << "the texture already held is the one written into";

  const unsigned int streamed = renderer_->StreamTexture("video:2");
  ASSERT_NE(streamed, 0u);
  EXPECT_NE(streamed, given);
  EXPECT_EQ(renderer_->StreamTexture("video:2"), streamed) << "one texture a name";
  // Asking for a stream is enough to make the name held, before anything has been written from
  // outside.
  EXPECT_TRUE(renderer_->HasTexture("video:2"));
  frame_.meshes = {Quad({0, 0, -2}, 2.0f, glm::vec4(1), "video:2")};
  EXPECT_COLOR_NEAR(Center(), glm::ivec4(0, 0, 0, 255), 2);  // black until written

  // Written from outside, with the binding put back as the page does.
  GLint bound = 0;
  // The binding is remembered and restored so that GL's state is as the renderer left it, and its
  // next draw does not sample the wrong texture.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  const RgbaImage blue = Solid(4, 0, 0, 255, 255);
  glBindTexture(GL_TEXTURE_2D, streamed);
  // New storage is given to the same GL name, so the renderer has to pick up the picture without
  // being told of its size or content.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, blue.pixels.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  EXPECT_COLOR_NEAR(Center(), glm::ivec4(0, 0, 255, 255), 2);
  frame_.meshes = {Quad({0, 0, -2}, 2.0f, glm::vec4(1), "video:1")};
  EXPECT_COLOR_NEAR(Center(), glm::ivec4(0, 255, 0, 255), 2);
  EXPECT_EQ(log_.size(), 1u) << "only the missing picture was reported";
}

#else

// Keeps the suite's name in the test list and reports a skip, so a build without the renderer
// tests does not look like one that passed them.
TEST(RendererTest, NeedsEgl) { GTEST_SKIP() << "built without EGL: no off-screen renderer tests"; }

#endif

}  // namespace
}  // namespace zk::gles
