// GLES3 drawing of a RenderFrame: world meshes sorted to keep binds low, then the view model, then one UI buffer.
#include "backends/gles/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backends/gles/mesh_builder.h"
#include "backends/gles/rich_text.h"
#include "backends/gles/text_layout.h"

namespace zk::gles {
namespace {

// The sun's shadow map: texels a side, half the width of the ground it covers and the depth of
// its box (world units).
constexpr int kShadowMapSize = 512;
// A map 32 units wide over 512 texels makes a texel 0.0625 units, the step DrawShadows snaps to.
// NearShadowGround scales its circle from the same value.
constexpr float kShadowReach = 16.0f;
// The sun's eye stands half of this back from the centre, so the box reaches 60 units toward the
// sun and 60 beyond the centre.
constexpr float kShadowDepth = 120.0f;

// Lighting is worked out per vertex: a directional light's lambert term is exact on the
// flat faces of boxes and quads, and the software rasteriser is bound by fragment work, most of
// it interpolating what the vertex shader hands on. So a pixel gets few values: the picture's
// place, the sun's lambert term and the fog's share (two numbers), and, with shadows, its place
// in the shadow map; what is the same over an object (its colours, the ambient light and the
// lamps at its middle) comes flat, and the light's and fog's colours are uniforms. The shader is
// built twice, with and without the shadow map (SHADOWS), so a player who turns shadows off
// pays nothing for them.
constexpr const char* kMeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance: the model matrix, its normal matrix, colours and flags.
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aBase;
layout(location = 11) in vec4 aSecond;
layout(location = 12) in vec3 aFlags;  // x: use the second colour, y: unlit, z: a repeat's size (0: none)
layout(location = 13) in vec3 aLamps;  // the scene's lamps at the object, worked out once a draw
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;   // world to the shadow map's [0, 1] cube
uniform vec3 uLightDir;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec2 uFogRange;          // start, end
uniform vec4 uFog;               // colour, alpha: how much
out vec2 vUv;
out vec2 vLight;                 // x: the sun on the front face (negative: on the back), y: fog
#ifdef SHADOWS
out highp vec3 vShadowPos;
#endif
flat out vec3 vAmbient;
flat out vec4 vBase;
flat out vec4 vSecond;
flat out float vUseSecond;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
  vec4 world = model * vec4(aPosition, 1.0);
  // Both sides of a quad are lit as its front, so an ad seen from behind is not black: the
  // pixel takes the term's sign by the side it sees.
  bool unlit = aFlags.y > 0.5;
  vAmbient = unlit ? vec3(1.0) : uAmbient + aLamps;
  vLight.x = unlit ? 0.0 : dot(n, -uLightDir);
  vLight.y = uFog.a * clamp((length(world.xyz - uEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
#ifdef SHADOWS
  vec4 shadow = uShadowMatrix * world;
  vShadowPos = shadow.xyz / shadow.w;
#endif
  vUv = aUv;
  if (aFlags.z > 0.0) {
    // Pictures repeat by world units on each face of a box: a ceiling keeps its tiles' size.
    vec3 p = aPosition * vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz)) / aFlags.z;
    vec3 an = abs(aNormal);
    vUv = an.y > 0.5 ? p.xz : (an.x > 0.5 ? p.zy : p.xy);
  }
  vBase = aBase;
  vSecond = aSecond;
  vUseSecond = aFlags.x;
  gl_Position = uViewProjection * world;
}
)";

// With a second colour, the picture's alpha chooses between the two: 0 gives the second colour, 1
// the base colour times the picture. A shadowed pixel keeps 0.3 of its sun term, so 0.5 falls to
// 0.15, while ambient and lamps stay as they are. Unlit draws arrive with ambient 1 and sun 0, so
// only fog and brightness change their colour.
constexpr const char* kMeshFragmentShader = R"(
precision mediump float;
in vec2 vUv;
in vec2 vLight;
#ifdef SHADOWS
in highp vec3 vShadowPos;
uniform highp sampler2D uShadowMap;  // the sun's depth, read texel by texel
#endif
flat in vec3 vAmbient;
flat in vec4 vBase;
flat in vec4 vSecond;
flat in float vUseSecond;
uniform sampler2D uTexture;
uniform vec3 uLightColor;
uniform highp vec4 uFog;  // shared with the vertex shader, so of its precision
uniform float uBrightness;
out vec4 fragColor;
void main() {
  vec4 texel = texture(uTexture, vUv);
  vec4 color = vBase * texel;
  if (vUseSecond > 0.5) {
    color = vec4(mix(vSecond.rgb, color.rgb, texel.a), mix(vSecond.a, vBase.a, texel.a));
  }
  // No discard: it would cost the software rasteriser its early depth test. The opaque
  // pass only gets opaque pictures; see-through ones blend.
  float sun = max(gl_FrontFacing ? vLight.x : -vLight.x, 0.0);
#ifdef SHADOWS
  // Only where the sun shines at all is the map looked at: faces turned away cost nothing.
  // One texel read straight, with no filtering or level to work out: a software rasteriser's
  // cheapest look-up. Beyond the map's reach every place is in the sun.
  highp vec3 p = vShadowPos;
  if (sun > 0.004 && p == clamp(p, 0.0, 1.0)) {
    highp float stored = texelFetch(uShadowMap, min(ivec2(p.xy * float(SHADOW_MAP_SIZE)), SHADOW_MAP_SIZE - 1), 0).r;
    sun *= p.z <= stored ? 1.0 : 0.3;
  }
#endif
  color.rgb = mix(color.rgb * (vAmbient + uLightColor * sun), uFog.rgb, vLight.y) * uBrightness;
  fragColor = color;
}
)";

// The shadow pass: depth only, seen from the sun.
constexpr const char* kShadowVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
  gl_Position = uViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// The shadow framebuffer has no colour image, so the white written here goes nowhere; the pass is
// run for its depth.
constexpr const char* kShadowFragmentShader = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The open sky: a grid over the whole view at the far plane, so the depth test leaves it only
// the pixels nothing else covers. Each corner of the grid works out its view direction, the
// sky's colour at that height and its place on a cloud layer overhead; the pixel only looks
// the cloud up and blends it in (a software rasteriser pays for every pixel's work).
constexpr int kSkyColumns = 24, kSkyRows = 14;
// The position's z equals its w, so the depth is exactly 1 and passes GL_LEQUAL where the buffer
// still holds its cleared value. The square root brings the top colour in early: at a height of
// 0.25 the mix is already half. The 0.12 keeps the cloud division finite at and below the horizon,
// where `up` is 0.
constexpr const char* kSkyVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aCorner;  // the view's corner, -1..1
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uHorizon;
uniform vec3 uTop;
uniform float uCloudsShown;  // 0: no clouds
uniform vec2 uDrift;         // the clouds' slow travel, in repeats
out vec3 vColor;
out vec2 vCloudUv;
out vec2 vCloud;             // x: how much cloud shows, y: its light
void main() {
  vec4 far = uInverseViewProjection * vec4(aCorner, 1.0, 1.0);
  vec3 d = normalize(far.xyz / far.w - uEye);
  float up = clamp(d.y, 0.0, 1.0);
  vColor = mix(uHorizon, uTop, sqrt(up));
  // A flat layer of cloud high overhead: its repeats crowd together toward the horizon, where
  // it thins into the haze.
  vCloudUv = d.xz / (up + 0.12) * 0.3 + uDrift;
  vCloud = vec2(uCloudsShown * smoothstep(0.0, 0.3, up), 0.75 + 0.25 * up);
  gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

// The cloud's alpha times its shown share decides the mix, so with uCloudsShown at 0 the bound
// picture has no effect and a plain texture can stand in for it.
constexpr const char* kSkyFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vColor;
in vec2 vCloudUv;
in vec2 vCloud;
uniform sampler2D uClouds;
uniform float uBrightness;
out vec4 fragColor;
void main() {
  vec4 cloud = texture(uClouds, vCloudUv);
  fragColor = vec4(mix(vColor, cloud.rgb * vCloud.y, cloud.a * vCloud.x) * uBrightness, 1.0);
}
)";

// Positions are pixels from the top-left corner with y down, and the second component flips them
// to GL's y up. On a 1280 by 720 screen (0, 0) becomes (-1, 1) and (640, 360) becomes the middle,
// (0, 0).
constexpr const char* kUiVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  vec2 ndc = vec2(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0);
  gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// One program serves text and pictures. With coverage on, the atlas's single channel only scales
// the alpha and the vertex gives the colour; with it off, the vertex colour tints the picture.
constexpr const char* kUiFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uCoverage;
out vec4 fragColor;
void main() {
  vec4 texel = texture(uTexture, vUv);
  fragColor = uCoverage > 0.5 ? vec4(vColor.rgb, vColor.a * texel.r) : vColor * texel;
}
)";

// Returns 0 on failure, with the driver's log in `error` and the shader already deleted. On
// success the caller owns the shader and `error` is untouched.
GLuint CompileShader(GLenum type, const char* source, std::string& error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char info[1024] = {};
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    error = std::string("shader compile failed: ") + info;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// `prelude` goes before both sources (after the version line the mesh shaders leave to it).
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error,
                   const std::string& prelude = "") {
  // The joined sources are named variables because CompileShader gets bare pointers into them,
  // which must stay good until the call returns.
  const std::string vertexText = prelude + vertexSource, fragmentText = prelude + fragmentSource;
  GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexText.c_str(), error);
  if (vertex == 0) return 0;
  GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentText.c_str(), error);
  if (fragment == 0) {
    glDeleteShader(vertex);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it together with the program, so nobody
  // has to keep these two names.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char info[1024] = {};
    glGetProgramInfoLog(program, sizeof info, nullptr, info);
    error = std::string("shader link failed: ") + info;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// The caller owns the returned name. The new texture stays bound on the active unit without
// BindTexture knowing, so code that can run during a frame has to reset boundTexture_ afterwards,
// as GetTexture does. The pixels must be tightly packed, four bytes each.
GLuint UploadRgba(const RgbaImage& image, bool mipmaps) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  // Repeating lets coordinates run past 1, which the tiled boxes and the drifting clouds both do.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    // One mip level a pixel: trilinear filtering doubles the software rasteriser's texture cost.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return texture;
}

// Steps through the alpha bytes (index 3, 7, 11 and so on) and stops at the first that is not
// fully opaque. One such pixel is enough for Draw to put draws with this picture in the blended
// lists, unless they have a second colour. A picture without pixels counts as opaque.
bool HasTranslucentPixels(const RgbaImage& image) {
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
    if (image.pixels[i] != 255) return true;
  }
  return false;
}

}  // namespace

// Needs the renderer's GL context to be current. ready_ is set as the last step of Initialize, and
// without it no GL call is made here.
GlRenderer::~GlRenderer() {
  if (!ready_) return;
  for (GpuMesh& mesh : meshes_) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ibo);
  }
  for (auto& [path, texture] : textures_) {
    // Pictures that failed to load are cached under the checker's id, which is skipped here and
    // deleted once below.
    if (texture.id != checkerTexture_) glDeleteTextures(1, &texture.id);
  }
  glDeleteTextures(1, &whiteTexture_);
  glDeleteTextures(1, &checkerTexture_);
  glDeleteTextures(1, &atlasTexture_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &instanceVbo_);
  // The world target is made by PrepareWorldTarget on first use, so a run at full scale has none
  // to delete. The shadow map below is made on demand in the same way.
  if (worldFramebuffer_ != 0) {
    glDeleteFramebuffers(1, &worldFramebuffer_);
    glDeleteRenderbuffers(1, &worldColor_);
    glDeleteRenderbuffers(1, &worldDepth_);
  }
  for (GpuMesh& mesh : modelMeshes_) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ibo);
  }
  if (shadowFramebuffer_ != 0) {
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowDepth_);
  }
  for (const MeshProgram& program : meshPrograms_) glDeleteProgram(program.id);
  glDeleteProgram(uiProgram_);
  glDeleteProgram(shadowProgram_);
  glDeleteProgram(skyProgram_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteBuffers(1, &skyVbo_);
  glDeleteBuffers(1, &skyIbo_);
}

// A mesh in its own vertex array, with the instance attributes ready to be pointed at a group.
static GlRenderer::GpuMesh UploadMesh(const MeshData& data, bool closed) {
  // The vertex array remembers the index buffer and the buffer behind each attribute, so a draw
  // only has to bind the array. `closed` tells DrawGroups whether back faces may be culled. The
  // caller takes over the three GL names.
  GlRenderer::GpuMesh mesh;
  mesh.indexCount = static_cast<int>(data.indices.size());
  mesh.closed = closed;
  glGenVertexArrays(1, &mesh.vao);
  glBindVertexArray(mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &mesh.ibo);
  // The index buffer's binding belongs to the bound vertex array, so the array has to be bound
  // before this line and stay bound while the mesh is set up.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  // Locations 3 to 13 are the per-instance inputs of the mesh shader; a divisor of 1 moves them on
  // once an instance instead of once a vertex. Their pointers are set at draw time, because they
  // depend on where a group starts in instanceVbo_.
  for (GLuint location = 3; location <= 13; ++location) {
    glEnableVertexAttribArray(location);
    glVertexAttribDivisor(location, 1);
  }
  glBindVertexArray(0);
  return mesh;
}

// Needs a current GLES 3 context. The log and the assets' root are set first because later steps
// report and load through them. A false return leaves the reason in `error` and ready_ unset, and
// Draw and the texture calls then do nothing.
bool GlRenderer::Initialize(const RendererOptions& options, std::string& error, LogSink log) {
  log_ = SinkOrStderr(std::move(log));
  assetsRoot_ = options.assetsRoot;
  runtimePicture_ = options.runtimePicture;
  SetWorldScale(options.worldScale);
  // Index 0 is the program without the shadow look-up and index 1 the one with it; DrawGroups
  // picks by the same index. The map's size goes into the prelude as a define, so the shader's
  // texel arithmetic follows kShadowMapSize.
  for (int shadowed = 0; shadowed < 2; ++shadowed) {
    MeshProgram& program = meshPrograms_[shadowed];
    program.id = LinkProgram(kMeshVertexShader, kMeshFragmentShader, error,
                             shadowed ? "#version 300 es\n#define SHADOWS 1\n#define SHADOW_MAP_SIZE " +
                                            std::to_string(kShadowMapSize) + "\n"
                                      : "#version 300 es\n");
    if (program.id == 0) return false;
    // A uniform that a build does not have, such as uShadowMap in the plain program, gives
    // location -1, which GL's uniform calls ignore.
    const auto at = [&](const char* name) { return glGetUniformLocation(program.id, name); };
    program.viewProjection = at("uViewProjection");
    program.lightDir = at("uLightDir");
    program.lightColor = at("uLightColor");
    program.ambient = at("uAmbient");
    program.texture = at("uTexture");
    program.shadowMatrix = at("uShadowMatrix");
    program.eye = at("uEye");
    program.fogRange = at("uFogRange");
    program.shadowMap = at("uShadowMap");
    program.fog = at("uFog");
    program.brightness = at("uBrightness");
  }
  uiProgram_ = LinkProgram(kUiVertexShader, kUiFragmentShader, error);
  if (uiProgram_ == 0) return false;
  shadowProgram_ = LinkProgram(kShadowVertexShader, kShadowFragmentShader, error);
  if (shadowProgram_ == 0) return false;
  shadowViewProjection_ = glGetUniformLocation(shadowProgram_, "uViewProjection");

  skyProgram_ = LinkProgram(kSkyVertexShader, kSkyFragmentShader, error);
  if (skyProgram_ == 0) return false;
  {
    const auto at = [&](const char* name) { return glGetUniformLocation(skyProgram_, name); };
    skyUniforms_ = {at("uInverseViewProjection"), at("uEye"), at("uHorizon"), at("uTop"), at("uClouds"),
                    at("uCloudsShown"), at("uDrift"), at("uBrightness")};
  }
  {
    // 25 by 15 corners spread evenly over -1..1, 375 in all, which 16-bit indices hold easily.
    // Column 12 of 24 lands on x = 0.
    std::vector<float> corners;
    for (int row = 0; row <= kSkyRows; ++row)
      for (int column = 0; column <= kSkyColumns; ++column) {
        corners.push_back(-1.0f + 2.0f * static_cast<float>(column) / kSkyColumns);
        corners.push_back(-1.0f + 2.0f * static_cast<float>(row) / kSkyRows);
      }
    // Two triangles a cell. A row starts every 25 corners, so the first cell uses 0, 1, 26 and 0,
    // 26, 25. DrawSky's index count, 24 * 14 * 6 = 2016, depends on this layout.
    std::vector<std::uint16_t> indices;
    for (int row = 0; row < kSkyRows; ++row)
      for (int column = 0; column < kSkyColumns; ++column) {
        const auto at = [](int r, int c) { return static_cast<std::uint16_t>(r * (kSkyColumns + 1) + c); };
        indices.insert(indices.end(), {at(row, column), at(row, column + 1), at(row + 1, column + 1), at(row, column),
                                       at(row + 1, column + 1), at(row + 1, column)});
      }
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &skyIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
  }

  uiUniforms_.screen = glGetUniformLocation(uiProgram_, "uScreen");
  uiUniforms_.texture = glGetUniformLocation(uiProgram_, "uTexture");
  uiUniforms_.coverage = glGetUniformLocation(uiProgram_, "uCoverage");

  // One buffer holds the instances of all groups of a frame. Draw fills and grows it, so only its
  // name is made here.
  glGenBuffers(1, &instanceVbo_);
  const MeshKind kinds[] = {MeshKind::Box, MeshKind::Quad, MeshKind::Sphere, MeshKind::Capsule,
                            MeshKind::Cylinder};
  // meshes_ is indexed by the MeshKind's value, and MeshIdOf relies on that when it returns the
  // kind itself as the id. The quad alone is uploaded as open, because both of its sides can be
  // seen.
  for (MeshKind kind : kinds) {
    GpuMesh& mesh = meshes_[static_cast<std::size_t>(kind)];
    mesh = UploadMesh(BuildMesh(kind), kind != MeshKind::Quad);
  }
  glBindVertexArray(0);

  // Multiplying by white leaves a colour as it is, so draws without a picture go through the same
  // shader as those with one.
  RgbaImage white;
  white.width = white.height = 1;
  white.pixels = {255, 255, 255, 255};
  whiteTexture_ = UploadRgba(white, false);
  checkerTexture_ = UploadRgba(MissingTextureChecker(), false);
  glBindTexture(GL_TEXTURE_2D, checkerTexture_);
  // The checker keeps hard edges when it is stretched over a large surface.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  fonts_.Load(options.regularFont, options.boldFont, log_);
  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // The atlas has one byte a pixel, so its rows need not be a multiple of four bytes, which GL
  // assumes by default. With that default a width of 510 would be read as 512 a row and come out
  // skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (fonts_.IsLoaded()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, fonts_.Width(), fonts_.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 fonts_.Pixels().data());
  } else {
    // Solid rectangles still need a covered texel.
    const std::uint8_t covered = 255;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &covered);
  }
  // The atlas has no mip levels, so the minifying filter must be one that needs none; GL's default
  // would leave the texture incomplete. Clamping keeps glyphs at one edge from picking up texels
  // of the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glEnableVertexAttribArray(0);
  // A UI vertex is read as eight floats: position at 0, picture coordinates after two, colour
  // after four. PushUiQuad fills them in this order.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  // GL keeps an error flag until it is asked for, so this one check covers the set-up calls above.
  // An error raised before Initialize and never read would count here too.
  if (const GLenum glError = glGetError(); glError != GL_NO_ERROR) {
    error = "GL error " + std::to_string(glError) + " while setting up the renderer";
    return false;
  }
  ready_ = true;
  return true;
}

// Each name is loaded once and then answered from the cache, failures included. Names filled by
// SetTexturePixels or StreamTexture are found here before any file is looked for.
const GlRenderer::Texture& GlRenderer::GetTexture(const std::string& path) {
  if (auto found = textures_.find(path); found != textures_.end()) return found->second;
  const std::string file = assetsRoot_.empty() ? path : assetsRoot_ + "/" + path;
  RgbaImage image;
  std::string why;
  Texture texture;
  // A picture downloaded while the game runs ("runtime:N") is decoded from memory.
  bool loaded = false;
  if (path.rfind("runtime:", 0) == 0) {
    std::string bytes;
    // The number starts after the eight characters of "runtime:", so "runtime:12" asks for picture
    // 12. Without a callback, or when it has nothing, the name gets the checker just as a missing
    // file does.
    if (runtimePicture_ && runtimePicture_(std::atoi(path.c_str() + 8), bytes)) {
      loaded = DecodeRgbaImage(bytes, image, &why);
    } else {
      why = "not held";
    }
  } else {
    loaded = LoadRgbaImage(file, image, &why);
  }
  if (loaded) {
    texture.id = UploadRgba(image, true);
    texture.translucent = HasTranslucentPixels(image);
  } else {
    // Logged once: the checker stays cached under this name.
    log_("renderer: cannot load texture " + file + " (" + why + "); drawing a checker instead");
    texture.id = checkerTexture_;
  }
  boundTexture_ = 0;  // uploading changed the binding
  return textures_.emplace(path, texture).first->second;
}

// The first call for a name makes its texture; later ones replace the storage under the same GL
// name, so the size may change from call to call. A name that holds the checker gets a texture of
// its own, since writing into the shared one would change every missing picture. `rgba` must hold
// width * height * 4 bytes.
void GlRenderer::SetTexturePixels(const std::string& name, int width, int height, const unsigned char* rgba) {
  if (!ready_ || width <= 0 || height <= 0) return;
  auto found = textures_.find(name);
  if (found == textures_.end() || found->second.id == checkerTexture_) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    Texture texture;
    texture.id = UploadRgba(image, false);
    textures_[name] = texture;
  } else {
    glBindTexture(GL_TEXTURE_2D, found->second.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  // The binding changed without BindTexture, which could otherwise skip a bind that is needed.
  boundTexture_ = 0;
}

// A name whose load failed is in the cache with the checker's id, and counts as not held.
bool GlRenderer::HasTexture(const std::string& name) const {
  const auto found = textures_.find(name);
  return found != textures_.end() && found->second.id != checkerTexture_;
}

// Returns the GL name itself, first making a single opaque black pixel when the name has no
// picture yet. textures_ keeps ownership, so the caller must not delete it. It has no mip levels,
// so new pixels at level 0 show without rebuilding smaller ones. Returns 0 before Initialize has
// succeeded.
unsigned int GlRenderer::StreamTexture(const std::string& name) {
  if (!ready_) return 0;
  if (HasTexture(name)) return textures_.at(name).id;
  RgbaImage black;
  black.width = black.height = 1;
  black.pixels = {0, 0, 0, 255};
  Texture texture;
  texture.id = UploadRgba(black, false);
  textures_[name] = texture;
  boundTexture_ = 0;  // uploading changed the binding
  return texture.id;
}

// Pays for the decoding and upload ahead of time, so the first frame that shows the picture does
// not wait for them.
void GlRenderer::PreloadTexture(const std::string& texture) {
  if (ready_ && !texture.empty()) GetTexture(texture);
}

std::shared_ptr<const Model> GlRenderer::GetModel(const std::string& path) {
  if (auto found = models_.find(path); found != models_.end()) return found->second;
  std::string error;
  std::shared_ptr<const Model> model = LoadModel(assetsRoot_, path, error);
  // Logged once: a model that cannot be read stays cached as none.
  if (!model) log_("renderer: " + error + "; it is not drawn");
  return models_.emplace(path, model).first->second;
}

// Built-in shapes and model parts share one range of ids: those below meshes_.size() are shapes,
// and uploaded parts follow in the order they came. -1 means there is nothing to draw, and
// GroupDraws drops such draws. Each answer, -1 included, is cached by file and part.
int GlRenderer::MeshIdOf(const MeshDraw& draw) {
  if (draw.modelFile.empty() || draw.part < 0) return static_cast<int>(draw.mesh);
  const std::string key = draw.modelFile + "#" + std::to_string(draw.part);
  if (auto found = modelMeshIds_.find(key); found != modelMeshIds_.end()) return found->second;
  const std::shared_ptr<const Model> model = ready_ ? GetModel(draw.modelFile) : nullptr;
  int id = -1;
  if (model && draw.part < static_cast<int>(model->parts.size())) {
    const ModelPart& part = model->parts[static_cast<std::size_t>(draw.part)];
    MeshData data;
    // A model vertex is six floats, position then normal; it has no picture coordinates, so the
    // picture's middle is used. The limit of 65535 vertices keeps every index within 16 bits.
    for (std::size_t i = 0; i + 5 < part.vertices.size() && data.vertices.size() < 65535; i += 6)
      data.vertices.push_back({{part.vertices[i], part.vertices[i + 1], part.vertices[i + 2]},
                               {part.vertices[i + 3], part.vertices[i + 4], part.vertices[i + 5]},
                               {0.5f, 0.5f}});
    for (unsigned index : part.indices)
      if (index < data.vertices.size()) data.indices.push_back(static_cast<std::uint16_t>(index));
    // Integer division cuts the list to whole triangles: 32 indices become 30.
    data.indices.resize(data.indices.size() / 3 * 3);
    modelMeshes_.push_back(UploadMesh(data, true));
    id = static_cast<int>(meshes_.size() + modelMeshes_.size() - 1);
  }
  modelMeshIds_.emplace(key, id);
  return id;
}

// Undoes MeshIdOf's numbering. The id must not be -1, which holds for the ids in groups because
// GroupDraws leaves those draws out.
const GlRenderer::GpuMesh& GlRenderer::MeshOf(int id) const {
  const std::size_t i = static_cast<std::size_t>(id);
  return i < meshes_.size() ? meshes_[i] : modelMeshes_[i - meshes_.size()];
}

// Makes the depth texture and its framebuffer when shadows are first wanted; later calls return at
// once. A failure is remembered as well, so it is logged once and later frames draw unshadowed
// without trying again.
bool GlRenderer::PrepareShadowMap() {
  if (shadowFramebuffer_ != 0) return true;
  if (shadowMapFailed_) return false;
  glGenTextures(1, &shadowDepth_);
  glBindTexture(GL_TEXTURE_2D, shadowDepth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Read texel by texel, compared by the shader: filtered comparisons cost a software
  // rasteriser four lookups.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
  boundTexture_ = 0;
  GLint previous = 0;
  // The framebuffer in use may be the caller's own or the scaled world's, so it is read back and
  // restored rather than replaced by 0.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
  const GLenum none = GL_NONE;
  // There is no colour image, so colour output and reads are switched off. These settings belong
  // to the framebuffer object and need doing only once.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    log_("renderer: no depth texture for shadows; drawing without them");
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowDepth_);
    shadowFramebuffer_ = shadowDepth_ = 0;
    shadowMapFailed_ = true;
    return false;
  }
  return true;
}

// The centre lies 16 * 0.4 = 6.4 units ahead of the camera, so more of the map falls where the
// player looks. Only the heading counts, not the pitch, and the tiny added vector keeps normalize
// from dividing by zero when the camera looks straight up or down. Reads the camera fields, which
// Draw must set first.
glm::vec3 GlRenderer::ShadowCentre() const {
  const glm::vec3 ahead = cameraRotation_ * glm::vec3(0, 0, -1);
  return cameraPosition_ + glm::normalize(glm::vec3(ahead.x, 0.0f, ahead.z) + glm::vec3(1e-4f)) * kShadowReach * 0.4f;
}

// Draws the casters' depth as the sun sees it and returns the matrix from world positions to map
// coordinates. The casters' instances must already be in instanceVbo_. The framebuffer is
// restored, but the viewport, depth, blend and culling states are not: Draw and DrawGroups set
// them again before the world is drawn.
glm::mat4 GlRenderer::DrawShadows(const RenderFrame& frame, const std::vector<DrawGroup>& casters) {
  // The sun's box: centred a little ahead of the eye, wide enough for a room's fight.
  const glm::vec3 dir = glm::length(frame.light.direction) > 0 ? glm::normalize(frame.light.direction) : glm::vec3(0, -1, 0);
  const glm::vec3 centre = ShadowCentre();
  // Whole shadow-map texels: the shadows' edges do not crawl as the player walks.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // lookAt needs an up vector that is not parallel to the view direction, hence the switch to z
  // when the sun stands almost straight overhead.
  glm::mat4 view = glm::lookAt(centre - dir * kShadowDepth * 0.5f, centre, up);
  // The world's origin is a fixed point, so moving it onto a whole texel in the sun's view lines
  // up everything else with it. With texels of 0.0625, an origin at 3.10 is 49.6 texels; it rounds
  // to 50, or 3.125, and the view shifts by 0.025.
  const float texel = 2.0f * kShadowReach / static_cast<float>(kShadowMapSize);
  glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
  view = glm::translate(glm::mat4(1.0f), glm::vec3(std::round(origin.x / texel) * texel - origin.x,
                                                   std::round(origin.y / texel) * texel - origin.y, 0.0f)) * view;
  const glm::mat4 projection = glm::ortho(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 0.0f, kShadowDepth);
  const glm::mat4 lightViewProjection = projection * view;

  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, kShadowMapSize, kShadowMapSize);
  // glClear leaves the depth buffer alone while depth writes are masked, so the mask has to be on
  // first.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Without culling, open quads cast a shadow whichever side faces the sun.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Stored depths are pushed a little away from the sun, more so on slopes. Without this a lit
  // surface would shadow itself in stripes, because a texel holds one depth for a whole patch of
  // it.
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (const DrawGroup& group : casters) {
    const GpuMesh& mesh = MeshOf(group.mesh);
    glBindVertexArray(mesh.vao);
    const std::size_t base = static_cast<std::size_t>(group.first) * sizeof(Instance);
    // The shadow shader reads nothing of an instance but its model matrix. A mat4 input takes four
    // locations, one a column, each 16 bytes after the last.
    for (GLuint column = 0; column < 4; ++column)
      glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(base + offsetof(Instance, model) + column * 4 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, group.count);
    ++stats_.shadowDraws;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  // From the world into the map's [0, 1] cube.
  const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  // The scale acts first and the shift second, so a clip coordinate of -1 becomes 0 and +1 becomes
  // 1.
  return bias * lightViewProjection;
}

// boundTexture_ speaks for texture unit 0. It stays right only if code that binds there directly
// resets it to 0, so that the next real texture is bound again.
void GlRenderer::BindTexture(unsigned int texture) {
  if (texture == boundTexture_) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  boundTexture_ = texture;
  ++stats_.textureBinds;
}

// A circle over the ground, with height left out. 1.45 is just over the square root of 2, so the
// radius of 23.2 units takes in the corners of a 32-unit square. The largest scale is added so
// that a thing whose middle lies outside but whose edge reaches in still counts.
bool GlRenderer::NearShadowGround(const MeshDraw& d, glm::vec3 centre) const {
  const float size = std::max({glm::length(glm::vec3(d.model[0])), glm::length(glm::vec3(d.model[1])),
                               glm::length(glm::vec3(d.model[2]))});
  const glm::vec3 at(d.model[3]);
  return glm::length(glm::vec2(at.x - centre.x, at.z - centre.z)) < kShadowReach * 1.45f + size;
}

// Appends one Instance a draw to instances_ and returns the runs that share mesh, texture and
// shadow choice. Only neighbours are merged: A A B A gives three groups with counts 2, 1 and 1.
// That is why OrderOpaque sorts first, while blended lists keep their far-to-near order. Models
// and pictures not yet cached are loaded here.
std::vector<GlRenderer::DrawGroup> GlRenderer::GroupDraws(const std::vector<const MeshDraw*>& draws, bool receive) {
  std::vector<DrawGroup> groups;
  const glm::vec3 centre = ShadowCentre();
  for (const MeshDraw* draw : draws) {
    const int mesh = MeshIdOf(*draw);
    if (mesh < 0) continue;  // a model that cannot be read
    const unsigned int texture = draw->texture.empty() ? whiteTexture_ : GetTexture(draw->texture).id;
    // The lookup costs a software rasteriser on every pixel it draws, shaded or not: pictures
    // and effects (unlit) and things beyond the map go without.
    const bool shadowed = receive && !draw->unlit && NearShadowGround(*draw, centre);
    if (groups.empty() || groups.back().mesh != mesh || groups.back().texture != texture ||
        groups.back().shadowed != shadowed) {
      // The current size of instances_ is the index that this draw's instance gets when it is
      // pushed at the end of the loop body.
      groups.push_back({mesh, texture, static_cast<int>(instances_.size()), 0, shadowed});
    }
    ++groups.back().count;

    glm::mat4 model = draw->model;
    if (draw->billboard) {
      // Keep where it is and how big it is; take the camera's turn so it faces the viewer.
      const glm::vec3 scale{glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                            glm::length(glm::vec3(model[2]))};
      model = glm::mat4(cameraRotation_);
      model[0] *= scale.x;
      model[1] *= scale.y;
      model[2] *= scale.z;
      model[3] = draw->model[3];
    }
    // The inverse transpose keeps normals at right angles to the surface under uneven scale, such
    // as a sphere flattened in y. It is taken after the billboard step so that it follows the
    // turned matrix; the vertex shader brings the length back to 1.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    Instance instance;
    std::copy_n(glm::value_ptr(model), 16, instance.model);
    std::copy_n(glm::value_ptr(normalMatrix), 9, instance.normal);
    std::copy_n(glm::value_ptr(draw->baseColor), 4, instance.base);
    std::copy_n(glm::value_ptr(draw->secondColor), 4, instance.second);
    instance.flags[0] = draw->hasSecondColor ? 1.0f : 0.0f;
    instance.flags[1] = draw->unlit ? 1.0f : 0.0f;
    instance.flags[2] = std::max(draw->tile, 0.0f);
    // The lamps light an object as a whole, by how near its middle is to each: the vertex
    // shader, which a software rasteriser runs on one thread, stays as cheap as it was.
    glm::vec3 lamps(0.0f);
    // Unlit draws skip the lamps because the shader sets their ambient term to 1 anyway.
    // pointLights_ points into the frame being drawn, so it is good only while Draw runs.
    if (!draw->unlit)
      for (const PointLightDraw& lamp : pointLights_ ? *pointLights_ : std::vector<PointLightDraw>{}) {
        // The light falls off in a straight line to nothing at the lamp's range: 4 units away from
        // a lamp of range 10, fade is 0.6. The 0.01 keeps a range of zero from dividing by zero.
        const float fade = 1.0f - glm::length(glm::vec3(model[3]) - lamp.position) / std::max(lamp.range, 0.01f);
        if (fade > 0) lamps += lamp.color * fade;
      }
    std::copy_n(glm::value_ptr(lamps), 3, instance.lamps);
    instances_.push_back(instance);
  }
  return groups;
}

// Draws groups whose instances are already in instanceVbo_. `blended` only turns depth writes off;
// switching GL_BLEND itself is the caller's part. Depth writes are on again at the end, which the
// view model's depth clear in Draw needs.
void GlRenderer::DrawGroups(const RenderFrame& frame, const std::vector<DrawGroup>& groups,
                            const glm::mat4& viewProjection, bool blended) {
  if (groups.empty()) return;
  // A zero vector cannot be normalised, so a light without a direction shines straight down, as in
  // DrawShadows.
  const glm::vec3 lightDir = glm::length(frame.light.direction) > 0 ? glm::normalize(frame.light.direction)
                                                                     : glm::vec3(0, -1, 0);
  // Uniforms belong to a program, and the loop further down may change programs at any group, so
  // both are filled first. Without shadows only the plain one is used.
  for (int shadowed = 0; shadowed < (shadowsDrawn_ ? 2 : 1); ++shadowed) {
    const MeshProgram& program = meshPrograms_[shadowed];
    glUseProgram(program.id);
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program.lightDir, 1, glm::value_ptr(lightDir));
    glUniform3fv(program.lightColor, 1, glm::value_ptr(frame.light.color));
    glUniform3fv(program.ambient, 1, glm::value_ptr(frame.ambient));
    glUniform1i(program.texture, 0);
    if (shadowed) {
      glUniform1i(program.shadowMap, 1);
      glUniformMatrix4fv(program.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
    }
    glUniform3fv(program.eye, 1, glm::value_ptr(cameraPosition_));
    glUniform2f(program.fogRange, frame.fogStart, frame.fogEnd);
    glUniform4fv(program.fog, 1, glm::value_ptr(frame.fog));
    glUniform1f(program.brightness, glm::clamp(frame.brightness, 0.5f, 1.5f));
  }
  bool shadowedProgram = shadowsDrawn_;  // the one last used
  // See-through things are tested against the depth buffer but do not write to it, so one does not
  // cut a hole in another drawn later.
  glDepthMask(blended ? GL_FALSE : GL_TRUE);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);

  int boundMesh = -1;
  bool culling = false;
  // GL's culling state and the local flag both start from off, whatever the pass before left
  // behind.
  glDisable(GL_CULL_FACE);
  for (const DrawGroup& group : groups) {
    const GpuMesh& mesh = MeshOf(group.mesh);
    if (group.mesh != boundMesh) {
      glBindVertexArray(mesh.vao);
      boundMesh = group.mesh;
      if (mesh.closed != culling) {
        culling = mesh.closed;
        culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
      }
    }
    // A group was marked when it was built, but the shadow program may be used only if this frame
    // has a map and the program's uniforms were set above.
    const bool shadowed = group.shadowed && shadowsDrawn_;
    if (shadowed != shadowedProgram) {
      glUseProgram(meshPrograms_[shadowed ? 1 : 0].id);
      shadowedProgram = shadowed;
    }
    BindTexture(group.texture);
    // No base-instance draws in GLES 3.0: the instance attributes are pointed at the group.
    const std::size_t base = static_cast<std::size_t>(group.first) * sizeof(Instance);
    // With a buffer bound, GL takes the pointer argument as a byte offset into it.
    const auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    for (GLuint column = 0; column < 4; ++column) {
      glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            at(offsetof(Instance, model) + column * 4 * sizeof(float)));
    }
    for (GLuint column = 0; column < 3; ++column) {
      glVertexAttribPointer(7 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            at(offsetof(Instance, normal) + column * 3 * sizeof(float)));
    }
    // These locations must match the layout lines of kMeshVertexShader; 3 to 6 above are the model
    // matrix and 7 to 9 the normal matrix.
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, base)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, second)));
    glVertexAttribPointer(12, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, flags)));
    glVertexAttribPointer(13, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, lamps)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, group.count);
    ++stats_.meshDraws;
    stats_.meshInstances += group.count;
  }
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// Runs after the opaque world, so the depth test leaves it only uncovered pixels. The clear colour
// serves as the horizon, and without a top colour it fills the whole sky. Without clouds the white
// texture is bound just to have something valid to sample, since the shader then gives it no
// weight.
void GlRenderer::DrawSky(const RenderFrame& frame, const glm::mat4& viewProjection) {
  const bool clouds = !frame.skyClouds.empty();
  const glm::vec3 horizon(frame.clearColor);
  const glm::vec3 top = frame.skyTop.a > 0 ? glm::vec3(frame.skyTop) : horizon;
  glUseProgram(skyProgram_);
  glUniformMatrix4fv(skyUniforms_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProjection)));
  glUniform3fv(skyUniforms_.eye, 1, glm::value_ptr(cameraPosition_));
  glUniform3fv(skyUniforms_.horizon, 1, glm::value_ptr(horizon));
  glUniform3fv(skyUniforms_.top, 1, glm::value_ptr(top));
  glUniform1i(skyUniforms_.clouds, 0);
  glUniform1f(skyUniforms_.cloudsShown, clouds ? 1.0f : 0.0f);
  // A repeat every few minutes of game time: the clouds move, slowly.
  const float drift = static_cast<float>(std::fmod(frame.time * 0.004, 1.0));
  glUniform2f(skyUniforms_.drift, drift, drift * 0.37f);
  glUniform1f(skyUniforms_.brightness, glm::clamp(frame.brightness, 0.5f, 1.5f));
  BindTexture(clouds ? GetTexture(frame.skyClouds).id : whiteTexture_);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glDrawElements(GL_TRIANGLES, kSkyColumns * kSkyRows * 6, GL_UNSIGNED_SHORT, nullptr);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  ++stats_.meshDraws;
}

// Appends two triangles and extends the last batch, or opens a new one when the texture changes.
// Quads are painted in the order they are pushed, so batches are never sorted: text, picture, text
// makes three draw calls. `coverage` is noted only when a batch opens, so quads that share a
// texture must agree on it; atlas quads pass true and pictures false.
void GlRenderer::PushUiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                            const glm::vec4& color, unsigned int texture, bool coverage, float rotation) {
  if (uiBatches_.empty() || uiBatches_.back().texture != texture) {
    uiBatches_.push_back({texture, coverage, static_cast<int>(uiVertices_.size()), 0});
  }
  glm::vec2 p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  if (rotation != 0.0f) {
    // Clockwise on the screen (y down) about the centre.
    const glm::vec2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    const float cs = std::cos(rotation), sn = std::sin(rotation);
    for (glm::vec2& q : p) {
      const glm::vec2 d = q - c;
      // With y down, a quarter turn takes a point right of the centre to below it: (1, 0) becomes
      // (0, 1).
      q = c + glm::vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    }
  }
  const UiVertex a{p[0].x, p[0].y, u0, v0, color.r, color.g, color.b, color.a};
  const UiVertex b{p[1].x, p[1].y, u1, v0, color.r, color.g, color.b, color.a};
  const UiVertex c{p[2].x, p[2].y, u1, v1, color.r, color.g, color.b, color.a};
  const UiVertex d{p[3].x, p[3].y, u0, v1, color.r, color.g, color.b, color.a};
  uiVertices_.insert(uiVertices_.end(), {a, b, c, a, c, d});
  uiBatches_.back().count += 6;
  ++stats_.uiQuads;
}

// Gathers the whole interface into one vertex list, uploads it once and draws the batches in
// order, so later entries of frame.ui lie over earlier ones. Within an entry the fill comes first,
// then the text's rim, then the text. Relies on the blending that Draw has switched on.
void GlRenderer::DrawUi(const RenderFrame& frame, glm::ivec2 size) {
  uiVertices_.clear();
  uiBatches_.clear();
  // Plain rectangles sample a covered texel of the atlas, so they can share a batch with the text
  // around them. Without fonts the atlas is a single covered texel, and its middle will do.
  const glm::vec2 solid = fonts_.IsLoaded() ? fonts_.SolidUv() : glm::vec2(0.5f);
  for (const UiDraw& draw : frame.ui) {
    const Rect& r = draw.rect;
    if (draw.color.a > 0.0f) {
      if (draw.texture.empty()) {
        PushUiQuad(r.x, r.y, r.x + r.width, r.y + r.height, solid.x, solid.y, solid.x, solid.y, draw.color,
                   atlasTexture_, true);
      } else {
        PushUiQuad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, draw.color, GetTexture(draw.texture).id,
                   false, draw.rotation);
      }
    }
    if (!draw.text.empty() && fonts_.IsLoaded() && draw.textColor.a > 0.0f) {
      const UiTextLayout laid = LayoutUiText(fonts_, draw);
      const TextLayoutResult& layout = laid.layout;
      const RichText& rich = laid.rich;
      if (draw.outline) {
        // A dark rim under every glyph, so a light text reads over a bright scene too.
        const float o = std::max(1.0f, std::round(draw.fontSize / 20.0f));
        // The offset grows with the font: 50 pixels gives 3, and sizes under 30 give the minimum
        // of 1. The rim's alpha follows the text's, so a fading text takes its rim with it.
        const glm::vec4 rim{0.0f, 0.0f, 0.0f, 0.8f * draw.textColor.a};
        // Four diagonal copies and one further down. All of them are pushed before the text's own
        // glyphs, so no rim covers a neighbouring letter. Each costs a quad a glyph: 20 glyphs add
        // 100 quads.
        const glm::vec2 offsets[] = {{-o, -o}, {o, -o}, {-o, o}, {o, o}, {0, o * 1.4f}};
        for (const glm::vec2 d : offsets)
          for (const GlyphQuad& g : layout.glyphs)
            PushUiQuad(g.x0 + d.x, g.y0 + d.y, g.x1 + d.x, g.y1 + d.y, g.u0, g.v0, g.u1, g.v1, rim, atlasTexture_, true);
      }
      for (std::size_t i = 0; i < layout.glyphs.size(); ++i) {
        const GlyphQuad& g = layout.glyphs[i];
        // rich.colours runs in step with the glyphs; a text without tags, or a glyph past the end
        // of the list, takes the draw's own colour.
        const glm::vec4& colour = rich.tagged && i < rich.colours.size() ? rich.colours[i] : draw.textColor;
        PushUiQuad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, colour, atlasTexture_, true);
      }
    }
  }
  if (uiVertices_.empty()) return;

  // The interface is layered by drawing order alone, so the depth left by the world must not
  // reject any of it.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(uiProgram_);
  glUniform2f(uiUniforms_.screen, static_cast<float>(size.x), static_cast<float>(size.y));
  glUniform1i(uiUniforms_.texture, 0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const std::size_t bytes = uiVertices_.size() * sizeof(UiVertex);
  if (bytes > uiVboCapacity_) {
    // Growing to at least double keeps reallocations rare: a capacity of 1000 bytes and a need of
    // 1100 gives 2000. New storage drops the old contents, which does not matter because the whole
    // list is uploaded next.
    uiVboCapacity_ = std::max(bytes, uiVboCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVboCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiVertices_.data());
  // -1 matches neither wanted value, so the first batch sets the uniform whatever the program kept
  // from the last frame.
  float coverage = -1.0f;
  for (const UiBatch& batch : uiBatches_) {
    BindTexture(batch.texture);
    const float wanted = batch.coverage ? 1.0f : 0.0f;
    if (wanted != coverage) {
      glUniform1f(uiUniforms_.coverage, wanted);
      coverage = wanted;
    }
    glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
    ++stats_.uiDrawCalls;
  }
  glBindVertexArray(0);
}

// Sizes and distances are worked out once before the sort, so comparisons need no square roots or
// map look-ups. For example, crates of scale 1 and 2 with the same mesh and texture both get size
// 2 and come before a floor of scale 40, the nearer crate first. Reads cameraPosition_, so the
// camera must be set for this frame.
void GlRenderer::OrderOpaque(std::vector<const MeshDraw*>& draws) const {
  // Draws sharing mesh and texture stay together (one instanced call each); inside a group
  // near ones come first, and groups of big things (floors, walls) come after small ones, so
  // the depth test spares most of the pixels that would be painted over.
  struct Key {
    const MeshDraw* draw;
    float distance;  // world units from the camera
    float size;      // the largest scale in its group; world units
  };
  std::vector<Key> keys;
  keys.reserve(draws.size());
  std::map<std::pair<int, std::string>, float> groupSize;
  for (const MeshDraw* draw : draws) {
    const float size = std::max({glm::length(glm::vec3(draw->model[0])), glm::length(glm::vec3(draw->model[1])),
                                 glm::length(glm::vec3(draw->model[2]))});
    // A new entry starts at 0, so a group's first draw sets its size.
    float& largest = groupSize[{static_cast<int>(draw->mesh), draw->texture}];
    largest = std::max(largest, size);
    keys.push_back({draw, glm::length(glm::vec3(draw->model[3]) - cameraPosition_), 0.0f});
  }
  for (Key& key : keys) key.size = groupSize[{static_cast<int>(key.draw->mesh), key.draw->texture}];
  // Mesh and texture are compared even though size comes first: two groups of equal size would
  // otherwise mix by distance and break the runs that GroupDraws merges. The stable sort keeps
  // full ties in the frame's order.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.size != b.size) return a.size < b.size;
    if (a.draw->mesh != b.draw->mesh) return a.draw->mesh < b.draw->mesh;
    if (a.draw->texture != b.draw->texture) return a.draw->texture < b.draw->texture;
    return a.distance < b.distance;
  });
  for (std::size_t i = 0; i < keys.size(); ++i) draws[i] = keys[i].draw;
}

// Values outside 0.25 to 1 are pulled to the nearest end. At 0.25 the world has a quarter of the
// width and height, a sixteenth of the pixels. The target itself follows at the next Draw, which
// compares sizes.
void GlRenderer::SetWorldScale(float scale) { worldScale_ = glm::clamp(scale, 0.25f, 1.0f); }

// Makes the smaller framebuffer or changes its storage when the size differs, and otherwise
// returns at once. The size is recorded only on success. On failure the scale goes back to 1, so
// later frames match the caller's size and do not ask again unless a new scale is set.
bool GlRenderer::PrepareWorldTarget(glm::ivec2 size) {
  if (size == worldTargetSize_) return worldFramebuffer_ != 0;
  if (worldFramebuffer_ == 0) {
    glGenFramebuffers(1, &worldFramebuffer_);
    glGenRenderbuffers(1, &worldColor_);
    glGenRenderbuffers(1, &worldDepth_);
  }
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindRenderbuffer(GL_RENDERBUFFER, worldColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, worldDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, worldFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, worldColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, worldDepth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    log_("renderer: no framebuffer for the scaled world; drawing it at full size");
    worldScale_ = 1.0f;
    return false;
  }
  worldTargetSize_ = size;
  return true;
}

// The camera fields come first, because sorting, billboards and the shadow centre read them. Then
// the draws are listed and grouped, all instances are uploaded at once, and the passes follow:
// shadow map, opaque, sky, see-through, view model, interface. Does nothing but clear the figures
// before Initialize has succeeded or for an empty framebuffer.
void GlRenderer::Draw(const RenderFrame& frame, glm::ivec2 framebufferSize) {
  stats_ = {};
  if (!ready_ || framebufferSize.x <= 0 || framebufferSize.y <= 0) return;
  glActiveTexture(GL_TEXTURE0);
  // Other code may have used GL since the last frame, so the remembered binding no longer counts.
  boundTexture_ = 0;
  // Below full scale the world goes into a smaller framebuffer of ours, stretched onto the
  // caller's afterwards; the UI is always drawn at full size.
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  // Adding a half before the cut to whole numbers rounds to the nearest: 1281 at scale 0.5 gives
  // 641. The minimum of 1 keeps a tiny window from asking for an empty target.
  const glm::ivec2 worldSize = glm::max(glm::ivec2(glm::vec2(framebufferSize) * worldScale_ + 0.5f), glm::ivec2(1));
  const bool scaled = worldSize != framebufferSize && PrepareWorldTarget(worldSize);
  if (scaled) glBindFramebuffer(GL_FRAMEBUFFER, worldFramebuffer_);
  glViewport(0, 0, scaled ? worldSize.x : framebufferSize.x, scaled ? worldSize.y : framebufferSize.y);
  const float bright = glm::clamp(frame.brightness, 0.5f, 1.5f);
  // The shaders apply brightness themselves, but a clear runs none, so its colour is scaled here
  // with the same limits to match them.
  glClearColor(std::min(frame.clearColor.r * bright, 1.0f), std::min(frame.clearColor.g * bright, 1.0f),
               std::min(frame.clearColor.b * bright, 1.0f), frame.clearColor.a);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const CameraView& camera = frame.camera;
  cameraPosition_ = camera.position;
  cameraRotation_ = glm::mat3_cast(glm::normalize(camera.rotation));
  glm::mat4 cameraToWorld = glm::mat4(cameraRotation_);
  cameraToWorld[3] = glm::vec4(camera.position, 1.0f);
  // Taken from the full framebuffer, since the rounded sides of the scaled one can have a slightly
  // different ratio.
  const float aspect = static_cast<float>(framebufferSize.x) / static_cast<float>(framebufferSize.y);
  const glm::mat4 projection = glm::perspective(glm::radians(camera.verticalFovDegrees), aspect,
                                                camera.nearPlane, camera.farPlane);
  const glm::mat4 viewProjection = projection * glm::inverse(cameraToWorld);

  // Opaque draws grouped by mesh then texture; see-through ones far to near after them.
  std::vector<const MeshDraw*> opaque, blended, viewOpaque, viewBlended;
  for (const MeshDraw& draw : frame.meshes) {
    // A picture's own alpha makes a draw see-through only when there is no second colour; with
    // one, that alpha chooses between two colours instead. The look-up loads the picture if it is
    // new.
    const bool seeThrough = draw.baseColor.a < 0.999f ||
                            (!draw.texture.empty() && !draw.hasSecondColor && GetTexture(draw.texture).translucent);
    auto& list = draw.viewModel ? (seeThrough ? viewBlended : viewOpaque) : (seeThrough ? blended : opaque);
    list.push_back(&draw);
  }
  // Blending mixes with what is already there, so the farthest must be painted first. The distance
  // is to each object's origin, not to its nearest point.
  const auto farFirst = [this](const MeshDraw* a, const MeshDraw* b) {
    return glm::length(glm::vec3(a->model[3]) - cameraPosition_) > glm::length(glm::vec3(b->model[3]) - cameraPosition_);
  };
  OrderOpaque(opaque);
  std::stable_sort(blended.begin(), blended.end(), farFirst);
  OrderOpaque(viewOpaque);
  std::stable_sort(viewBlended.begin(), viewBlended.end(), farFirst);

  // The sun's shadows: one depth pass of the opaque world (never the hands), unless the scene's
  // light casts none or the player turned them off. The world takes them; the hands do not.
  const bool shadowsWanted = frame.shadows && frame.light.shadows && !opaque.empty();
  const bool wanted = shadowsWanted && PrepareShadowMap();
  // Every group of the frame indexes into this one array, so it is emptied once before the first
  // GroupDraws and uploaded after the last.
  instances_.clear();
  pointLights_ = &frame.pointLights;
  const std::vector<DrawGroup> opaqueGroups = GroupDraws(opaque, wanted);
  const std::vector<DrawGroup> blendedGroups = GroupDraws(blended, wanted);
  const std::vector<DrawGroup> viewOpaqueGroups = GroupDraws(viewOpaque);
  const std::vector<DrawGroup> viewBlendedGroups = GroupDraws(viewBlended);
  // The sun's casters: lit opaque things near enough to the shadow map's ground (pictures and
  // effects, which are unlit, cast none), as their own instances.
  std::vector<DrawGroup> casterGroups;
  if (wanted) {
    const glm::vec3 centre = ShadowCentre();
    std::vector<const MeshDraw*> casters;
    for (const MeshDraw* d : opaque)
      if (!d->unlit && NearShadowGround(*d, centre)) casters.push_back(d);
    // Casters get second copies of their instances because a group must be one unbroken run, and
    // the opaque runs also contain things that cast nothing.
    casterGroups = GroupDraws(casters);
  }
  if (!instances_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = instances_.size() * sizeof(Instance);
    if (bytes > instanceVboCapacity_) {
      instanceVboCapacity_ = std::max(bytes, instanceVboCapacity_ * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceVboCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
  }

  // The map is drawn every other frame and its matrix kept with it: shadows at half the frame
  // rate are not seen to lag, and the pass costs half as much.
  if (wanted && (!shadowsDrawn_ || (++shadowFrame_ & 1) == 0 ||
                 glm::distance(cameraPosition_, shadowEye_) > 0.5f)) {
    // The map is also redrawn at once if the last frame had no shadows or the eye has moved more
    // than 0.5 units since the last pass. On the frames between, the old matrix still fits the old
    // map, so shadows stay in their place in the world.
    shadowMatrix_ = DrawShadows(frame, casterGroups);
    shadowEye_ = cameraPosition_;
    // DrawShadows left the viewport at the map's size.
    glViewport(0, 0, scaled ? worldSize.x : framebufferSize.x, scaled ? worldSize.y : framebufferSize.y);
  }
  // Set only now, because the test above needs the last frame's value; DrawGroups reads the new
  // one to choose its programs.
  shadowsDrawn_ = wanted;
  glActiveTexture(GL_TEXTURE1);
  // The map sits on unit 1, which BindTexture does not track. Unit 0 has to be active again
  // afterwards, since BindTexture binds on whichever unit is active.
  glBindTexture(GL_TEXTURE_2D, shadowsDrawn_ ? shadowDepth_ : 0);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  // GL's default, GL_LESS, would reject the sky, whose depth equals the cleared value.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  DrawGroups(frame, opaqueGroups, viewProjection, false);
  // The sky after the opaque world, where it still shows; before what is seen through.
  if (frame.skyTop.a > 0 || !frame.skyClouds.empty()) DrawSky(frame, viewProjection);
  glEnable(GL_BLEND);
  // Colour blends over; destination alpha stays 1 so screenshots come out opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DrawGroups(frame, blendedGroups, viewProjection, true);

  if (!viewOpaque.empty() || !viewBlended.empty()) {
    // The hands and gun never sink into a wall: they get a depth buffer of their own.
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    DrawGroups(frame, viewOpaqueGroups, viewProjection, false);
    glEnable(GL_BLEND);
    DrawGroups(frame, viewBlendedGroups, viewProjection, true);
  }

  if (scaled) {
    // The blit reads from one binding and writes to the other, so the two are set apart and then
    // joined again on the caller's framebuffer for the interface. Only colour is copied, as the
    // interface needs no depth; linear filtering smooths the stretch.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, worldFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    glBlitFramebuffer(0, 0, worldSize.x, worldSize.y, 0, 0, framebufferSize.x, framebufferSize.y, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, framebufferSize.x, framebufferSize.y);
  }
  DrawUi(frame, framebufferSize);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// Reads whatever framebuffer is bound for reading, so call it after Draw and before the buffers
// are swapped. GL delivers the bottom row first, hence the flip. A size of zero or less gives an
// empty image.
RgbaImage GlRenderer::ReadPixels(glm::ivec2 size) const {
  RgbaImage image;
  if (size.x <= 0 || size.y <= 0) return image;
  image.width = size.x;
  image.height = size.y;
  image.pixels.resize(static_cast<std::size_t>(size.x) * size.y * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  FlipRows(image);
  return image;
}

// `size` should be the one given to Draw, or the picture covers only part of the frame. A failed
// write is logged and returned as false.
bool GlRenderer::SaveScreenshot(const std::string& path, glm::ivec2 size) const {
  const RgbaImage image = ReadPixels(size);
  if (!WritePng(path, image)) {
    log_("renderer: cannot write screenshot " + path);
    return false;
  }
  return true;
}

}  // namespace zk::gles
