// The OpenGL ES 3.0 renderer: draws a RenderFrame (lit meshes, billboards, view model, UI, text).
//
// Only GLES 3.0 and GLSL ES 300 calls, so the same code serves WebGL2. It needs a current
// context and draws into the bound framebuffer; it never binds framebuffer 0 itself.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "backends/gles/font_atlas.h"
#include "backends/gles/log_sink.h"
#include "backends/gles/model_file.h"
#include "backends/gles/render_frame.h"
#include "backends/gles/rgba_image.h"

namespace zk::gles {

struct RendererOptions {
  std::string assetsRoot = "assets";  // textures are looked up as assetsRoot/texture
  std::string regularFont = DefaultRegularFontPath();
  std::string boldFont = DefaultBoldFontPath();
  float worldScale = 1.0f;  // the world's share of the window's resolution, 0.25..1; UI stays sharp
  // The bytes of a picture downloaded at run time, by its number ("runtime:N" textures); false
  // when it is not held.
  std::function<bool(int id, std::string& bytes)> runtimePicture;
};

// What the last Draw cost, to keep state changes in check.
struct RenderStats {
  int meshDraws = 0;      // world and view-model draw calls (instanced)
  int meshInstances = 0;  // meshes drawn by them
  int uiDrawCalls = 0;    // UI batches drawn
  int textureBinds = 0;   // texture changes over the frame
  int uiQuads = 0;        // rectangles and glyphs
  int shadowDraws = 0;    // draw calls of the shadow pass (0 when shadows are off)
};

class GlRenderer {
 public:
  GlRenderer() = default;
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders, uploads the primitives and bakes the fonts. False with `error`
  // set when the context cannot run them.
  bool Initialize(const RendererOptions& options, std::string& error, LogSink log = {});

  // Draws one frame into a framebuffer of `framebufferSize` pixels.
  void Draw(const RenderFrame& frame, glm::ivec2 framebufferSize);

  // Renders the world at a fraction of the window's resolution (0.25..1), for slow machines.
  void SetWorldScale(float scale);
  float WorldScale() const { return worldScale_; }

  // Loads a texture ahead of its first draw (a missing file gets the checker, logged once).
  void PreloadTexture(const std::string& texture);
  // Makes or replaces the texture drawn under `name` from RGBA pixels, top row first (a video's
  // frame); no mipmaps, so that a new frame every few draws stays cheap.
  void SetTexturePixels(const std::string& name, int width, int height, const unsigned char* rgba);
  // Whether a picture is held under `name` (loaded or given, not the missing-picture checker).
  bool HasTexture(const std::string& name) const;
  // The GL name of the texture drawn under `name`, made (1x1 black, no mipmaps) when none is held:
  // for pictures written straight into GL by others, such as the page's video element. Whoever
  // writes into it restores the bound texture.
  unsigned int StreamTexture(const std::string& name);

  // The bound framebuffer's pixels, top row first.
  RgbaImage ReadPixels(glm::ivec2 size) const;
  bool SaveScreenshot(const std::string& path, glm::ivec2 size) const;

  const FontAtlas& Fonts() const { return fonts_; }
  // A model of the asset tool, read once (null, logged once, when it cannot be read).
  std::shared_ptr<const Model> GetModel(const std::string& path);
  const RenderStats& LastStats() const { return stats_; }

 public:
  // A mesh uploaded to GL.
  struct GpuMesh {
    unsigned int vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    bool closed = true;  // back faces may be culled
  };
 private:
  struct Texture {
    unsigned int id = 0;
    bool translucent = false;  // has pixels neither fully opaque nor fully clear
  };
  // One mesh draw as the instanced shader reads it.
  struct Instance {
    float model[16];
    float normal[9];
    float base[4];
    float second[4];
    float flags[3];  // use the second colour, unlit, world units a picture's repeat covers (0: none)
    float lamps[3];  // the lamps' light at the object's middle
  };
  // Consecutive draws sharing a mesh and a texture: one instanced call.
  struct DrawGroup {
    int mesh;
    unsigned int texture;
    int first, count;  // instances
    bool shadowed;     // drawn with the shadow map's lookup
  };
  struct UiVertex {
    float x, y, u, v, r, g, b, a;
  };
  struct UiBatch {
    unsigned int texture;
    bool coverage;  // the font atlas: its red channel is coverage
    int first, count;
  };

  const Texture& GetTexture(const std::string& path);
  // The mesh a draw uses: a primitive (0..4) or a model's part (5 on, made on first use).
  int MeshIdOf(const MeshDraw& draw);
  const GpuMesh& MeshOf(int id) const;
  bool PrepareShadowMap();
  // The middle of the ground the shadow map covers: a little ahead of the eye.
  glm::vec3 ShadowCentre() const;
  // Draws the shadow casters' depth from the sun; returns the matrix from the world to the map.
  glm::mat4 DrawShadows(const RenderFrame& frame, const std::vector<DrawGroup>& casters);
  bool PrepareWorldTarget(glm::ivec2 size);
  void OrderOpaque(std::vector<const MeshDraw*>& draws) const;
  // Appends the instances of `draws` (already in drawing order) and returns their groups.
  // `receive`: whether the draws take the sun's shadows, those of them that can (lit, within the
  // map's reach).
  std::vector<DrawGroup> GroupDraws(const std::vector<const MeshDraw*>& draws, bool receive = false);
  // Whether a draw lies near enough to the shadow map's ground to be in it.
  bool NearShadowGround(const MeshDraw& draw, glm::vec3 centre) const;
  void DrawGroups(const RenderFrame& frame, const std::vector<DrawGroup>& groups, const glm::mat4& viewProjection,
                  bool blended);
  void DrawUi(const RenderFrame& frame, glm::ivec2 size);
  void DrawSky(const RenderFrame& frame, const glm::mat4& viewProjection);
  void BindTexture(unsigned int unitTexture);
  void PushUiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                  const glm::vec4& color, unsigned int texture, bool coverage, float rotation = 0.0f);

  LogSink log_;
  std::string assetsRoot_;
  std::function<bool(int, std::string&)> runtimePicture_;
  bool ready_ = false;
  unsigned int shadowProgram_ = 0;
  int shadowViewProjection_ = -1;
  unsigned int shadowFramebuffer_ = 0, shadowDepth_ = 0;
  bool shadowMapFailed_ = false;
  std::vector<GpuMesh> modelMeshes_;
  std::unordered_map<std::string, int> modelMeshIds_;  // "path#part" to its id
  std::unordered_map<std::string, std::shared_ptr<const Model>> models_;
  unsigned int uiProgram_ = 0;
  unsigned int skyProgram_ = 0, skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
  struct {
    int inverseViewProjection, eye, horizon, top, clouds, cloudsShown, drift, brightness;
  } skyUniforms_{};
  // The world's shader without shadows (0) and with the shadow map (1), with their uniforms.
  struct MeshProgram {
    unsigned int id = 0;
    int viewProjection = -1, lightDir = -1, lightColor = -1, ambient = -1, texture = -1, shadowMatrix = -1, eye = -1,
        fogRange = -1, shadowMap = -1, fog = -1, brightness = -1;
  };
  std::array<MeshProgram, 2> meshPrograms_{};
  glm::mat4 shadowMatrix_{1.0f};
  const std::vector<PointLightDraw>* pointLights_ = nullptr;  // the frame's, while it is drawn
  bool shadowsDrawn_ = false;     // the map holds this scene's shadows
  unsigned shadowFrame_ = 0;
  glm::vec3 shadowEye_{0.0f};     // where the eye was when the map was drawn
  float worldScale_ = 1.0f;
  unsigned int worldFramebuffer_ = 0, worldColor_ = 0, worldDepth_ = 0;
  glm::ivec2 worldTargetSize_{0};
  unsigned int instanceVbo_ = 0;
  std::size_t instanceVboCapacity_ = 0;  // bytes
  std::vector<Instance> instances_;
  struct {
    int screen, texture, coverage;
  } uiUniforms_{};
  std::array<GpuMesh, 5> meshes_;
  unsigned int whiteTexture_ = 0;
  unsigned int checkerTexture_ = 0;
  unsigned int atlasTexture_ = 0;
  unsigned int uiVao_ = 0, uiVbo_ = 0;
  std::size_t uiVboCapacity_ = 0;  // bytes
  unsigned int boundTexture_ = 0;
  std::unordered_map<std::string, Texture> textures_;
  FontAtlas fonts_;
  std::vector<UiVertex> uiVertices_;
  std::vector<UiBatch> uiBatches_;
  RenderStats stats_;
  glm::vec3 cameraPosition_{0.0f};
  glm::mat3 cameraRotation_{1.0f};
};

}  // namespace zk::gles
