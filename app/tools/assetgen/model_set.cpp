// Meshes built from boxes, cylinders and spheres with their own normals. A model file is JSON:
//   {"parts": [{"name", "parent" (index of an earlier part, -1 for none), "pivot" [x, y, z],
//               "color" [r, g, b], "vertices" [px, py, pz, nx, ny, nz, ...], "indices" [...]}]}
// in the mesh's own axes (x right, y up, z forward; metres of the game's world), triangles
// counter-clockwise seen from outside. A part turns about its pivot, after its parent.
#include "model_set.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zarnik::assetgen {

namespace {

struct V3 {
  float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Unit(V3 a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 0 ? a * (1.0f / l) : V3{0, 1, 0};
}
// Turns `p` about the x axis by `degrees` (positive tips +z toward -y).
V3 TurnX(V3 p, float degrees) {
  const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

struct Part {
  std::string name;
  int parent = -1;
  V3 pivot;
  std::array<float, 3> color{1, 1, 1};
  std::vector<float> vertices;
  std::vector<unsigned> indices;

  unsigned Vertex(V3 p, V3 n) {
    const unsigned i = static_cast<unsigned>(vertices.size() / 6);
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    return i;
  }
  void Triangle(unsigned a, unsigned b, unsigned c) { indices.insert(indices.end(), {a, b, c}); }

  // A box with centre `c` and half sizes `h`, pitched by `pitch` degrees about x through `c`.
  void Box(V3 c, V3 h, float pitch = 0) {
    const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float half[3] = {h.x, h.y, h.z};
    for (int a = 0; a < 3; ++a) {
      for (float sign : {1.0f, -1.0f}) {
        const V3 n = axes[a] * sign;
        const V3 u = axes[(a + 1) % 3] * half[(a + 1) % 3];
        const V3 v = axes[(a + 2) % 3] * half[(a + 2) % 3];
        const V3 f = n * half[a];
        V3 q[4] = {f - u - v, f + u - v, f + u + v, f - u + v};
        const V3 nn = TurnX(n, pitch);
        unsigned id[4];
        for (int k = 0; k < 4; ++k) id[k] = Vertex(c + TurnX(q[k], pitch), nn);
        // (u, v, n) is right-handed for sign +1: counter-clockwise from outside; flip for -1.
        if (sign > 0) {
          Triangle(id[0], id[1], id[2]);
          Triangle(id[0], id[2], id[3]);
        } else {
          Triangle(id[0], id[2], id[1]);
          Triangle(id[0], id[3], id[2]);
        }
      }
    }
  }

  // A closed cylinder from `a` to `b` of `radius`, with smooth sides.
  void Cylinder(V3 a, V3 b, float radius, int segments = 12) {
    const V3 axis = Unit(b - a);
    const V3 helper = std::fabs(axis.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
    const V3 u = Unit(Cross(axis, helper)), v = Cross(u, axis);
    const float step = 2 * 3.14159265f / static_cast<float>(segments);
    const unsigned ca = Vertex(a, axis * -1), cb = Vertex(b, axis);
    for (int i = 0; i < segments; ++i) {
      const float t0 = step * static_cast<float>(i), t1 = step * static_cast<float>(i + 1);
      const V3 d0 = u * std::cos(t0) + v * std::sin(t0), d1 = u * std::cos(t1) + v * std::sin(t1);
      const unsigned s0 = Vertex(a + d0 * radius, d0), s1 = Vertex(a + d1 * radius, d1);
      const unsigned e0 = Vertex(b + d0 * radius, d0), e1 = Vertex(b + d1 * radius, d1);
      Triangle(s0, s1, e1);
      Triangle(s0, e1, e0);
      const unsigned a0 = Vertex(a + d0 * radius, axis * -1), a1 = Vertex(a + d1 * radius, axis * -1);
      const unsigned b0 = Vertex(b + d0 * radius, axis), b1 = Vertex(b + d1 * radius, axis);
      Triangle(ca, a1, a0);
      Triangle(cb, b0, b1);
    }
  }

  // A sphere of `radius` about `c`.
  void Sphere(V3 c, float radius, int rings = 6, int segments = 10) {
    const float pi = 3.14159265f;
    const unsigned first = static_cast<unsigned>(vertices.size() / 6);
    for (int r = 0; r <= rings; ++r) {
      const float phi = pi * static_cast<float>(r) / static_cast<float>(rings);
      for (int s = 0; s <= segments; ++s) {
        const float th = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
        const V3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
        Vertex(c + n * radius, n);
      }
    }
    const unsigned row = static_cast<unsigned>(segments + 1);
    for (int r = 0; r < rings; ++r)
      for (int s = 0; s < segments; ++s) {
        const unsigned i = first + static_cast<unsigned>(r) * row + static_cast<unsigned>(s);
        Triangle(i, i + 1, i + row);
        Triangle(i + 1, i + row + 1, i + row);
      }
  }
};

std::array<float, 3> Rgb(unsigned hex) {
  return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
          static_cast<float>(hex & 0xFF) / 255.0f};
}

constexpr unsigned kSkin = 0xD9A07A, kKnuckle = 0xC98E6A, kSleeve = 0x34407A, kCuff = 0x252E63;

// The right hand, made as a fist's parts in the open: the view model curls the fingers. The
// wrist is at the origin and the hand reaches forward along +z; the thumb is on -x (the inside
// of a right hand held palm down).
std::vector<Part> RightHand() {
  std::vector<Part> parts;
  Part sleeve{"sleeve", -1, {0, 0, 0}, Rgb(kSleeve)};
  sleeve.Cylinder({0, 0, -0.30f}, {0, 0, -0.035f}, 0.038f, 14);
  Part cuff{"cuff", 0, {0, 0, 0}, Rgb(kCuff)};
  cuff.Cylinder({0, 0, -0.05f}, {0, 0, -0.025f}, 0.041f, 14);
  Part wrist{"wrist", 0, {0, 0, 0}, Rgb(kSkin)};
  wrist.Cylinder({0, 0, -0.04f}, {0, 0, 0.012f}, 0.026f, 12);
  Part palm{"palm", 2, {0, 0, 0}, Rgb(kSkin)};
  palm.Box({0, 0, 0.045f}, {0.038f, 0.016f, 0.042f});
  palm.Box({0.012f, -0.004f, 0.012f}, {0.03f, 0.016f, 0.02f});  // the heel of the hand
  // Four fingers from the knuckle line; they turn about it.
  const V3 knuckle{0, 0.002f, 0.087f};
  Part fingers{"fingers", 3, knuckle, Rgb(kSkin)};
  Part tips{"fingertips", 4, {0, 0.002f, 0.087f + 0.034f}, Rgb(kSkin)};
  for (int i = 0; i < 4; ++i) {
    const float x = -0.027f + 0.018f * static_cast<float>(i);
    const float length = i == 0 || i == 3 ? 0.029f : 0.034f;
    fingers.Sphere({x, knuckle.y, knuckle.z}, 0.0105f, 4, 8);
    fingers.Cylinder({x, knuckle.y, knuckle.z}, {x, knuckle.y, knuckle.z + 0.034f}, 0.0095f, 8);
    tips.Cylinder({x, knuckle.y, knuckle.z + 0.034f}, {x, knuckle.y, knuckle.z + 0.034f + length}, 0.0088f, 8);
    tips.Sphere({x, knuckle.y, knuckle.z + 0.034f + length}, 0.0088f, 4, 8);
  }
  Part knuckles{"knuckles", 3, {0, 0, 0}, Rgb(kKnuckle)};
  knuckles.Box({0, 0.012f, 0.083f}, {0.037f, 0.006f, 0.008f});
  // The thumb from the inside of the palm, reaching forward and in.
  const V3 base{-0.036f, -0.004f, 0.03f};
  Part thumb{"thumb", 3, base, Rgb(kSkin)};
  thumb.Sphere(base, 0.012f, 4, 8);
  const V3 mid = base + V3{-0.008f, -0.006f, 0.03f}, end = mid + V3{0.008f, -0.002f, 0.026f};
  thumb.Cylinder(base, mid, 0.011f, 8);
  thumb.Sphere(mid, 0.011f, 4, 8);
  thumb.Cylinder(mid, end, 0.0095f, 8);
  thumb.Sphere(end, 0.0095f, 4, 8);
  parts = {sleeve, cuff, wrist, palm, fingers, tips, knuckles, thumb};
  return parts;
}

// The mirror image in x, with triangles turned back to face outward.
std::vector<Part> Mirrored(std::vector<Part> parts) {
  for (Part& p : parts) {
    p.pivot.x = -p.pivot.x;
    for (std::size_t i = 0; i < p.vertices.size(); i += 6) {
      p.vertices[i] = -p.vertices[i];
      p.vertices[i + 3] = -p.vertices[i + 3];
    }
    for (std::size_t i = 0; i < p.indices.size(); i += 3) std::swap(p.indices[i + 1], p.indices[i + 2]);
  }
  return parts;
}

// The gun, with the grip's top at the origin and the muzzle along +z.
std::vector<Part> Gun() {
  Part frame{"frame", -1, {0, 0, 0}, Rgb(0x2B2F36)};
  frame.Box({0, 0.012f, 0.04f}, {0.015f, 0.012f, 0.085f});       // the lower body under the slide
  frame.Box({0, -0.006f, 0.055f}, {0.0035f, 0.008f, 0.015f});     // the trigger guard's bottom
  frame.Box({0, -0.012f, 0.055f}, {0.012f, 0.002f, 0.022f});
  frame.Box({0, -0.004f, 0.078f}, {0.012f, 0.009f, 0.002f});
  Part trigger{"trigger", 0, {0, 0.002f, 0.058f}, Rgb(0x15171A)};
  trigger.Box({0, -0.004f, 0.058f}, {0.003f, 0.007f, 0.0025f}, 15);
  // The grip slopes back toward its bottom; the magazine sits in it and leaves along it.
  constexpr float kGripPitch = 14;
  const V3 gripCentre{0, -0.045f, -0.012f};
  Part grip{"grip", 0, {0, 0, 0}, Rgb(0x6B4A2E)};
  grip.Box(gripCentre, {0.0155f, 0.045f, 0.021f}, kGripPitch);
  for (int i = 0; i < 5; ++i)  // the grooves of the grip's front
    grip.Box(gripCentre + TurnX({0, 0.03f - 0.014f * static_cast<float>(i), 0.019f}, kGripPitch),
             {0.0158f, 0.002f, 0.004f}, kGripPitch);
  const V3 base = gripCentre + TurnX({0, -0.047f, 0}, kGripPitch);
  Part magazine{"magazine", 2, base, Rgb(0x33373F)};
  magazine.Box(base, {0.0165f, 0.004f, 0.024f}, kGripPitch);
  Part slide{"slide", 0, {0, 0.036f, 0.04f}, Rgb(0x4A5060)};
  slide.Box({0, 0.036f, 0.045f}, {0.0165f, 0.013f, 0.09f});
  for (int i = 0; i < 6; ++i)  // the slide's grip serrations at the back
    slide.Box({0, 0.036f, -0.03f + 0.007f * static_cast<float>(i)}, {0.0168f, 0.0105f, 0.0012f});
  slide.Box({0.0168f, 0.038f, 0.05f}, {0.0005f, 0.004f, 0.018f});  // the ejection port's edge
  Part barrel{"barrel", 0, {0, 0.036f, 0.13f}, Rgb(0x1C1E22)};
  barrel.Cylinder({0, 0.036f, 0.12f}, {0, 0.036f, 0.142f}, 0.0075f, 12);
  Part sights{"sights", 4, {0, 0.05f, 0.04f}, Rgb(0xE8E8E8)};
  sights.Box({-0.008f, 0.052f, -0.035f}, {0.004f, 0.004f, 0.004f});  // the rear sight's two posts
  sights.Box({0.008f, 0.052f, -0.035f}, {0.004f, 0.004f, 0.004f});
  sights.Box({0, 0.0525f, 0.125f}, {0.0025f, 0.0045f, 0.004f});      // the front post
  Part dot{"sight_dot", 4, {0, 0.05f, 0.04f}, Rgb(0xFFD54A)};
  dot.Box({0, 0.056f, 0.121f}, {0.0018f, 0.0018f, 0.0008f});
  return {frame, trigger, grip, magazine, slide, barrel, sights, dot};
}

std::string Json(const std::vector<Part>& parts) {
  std::ostringstream o;
  o << "{\"parts\": [\n";
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const Part& part = parts[p];
    char head[256];
    std::snprintf(head, sizeof head,
                  "{\"name\": \"%s\", \"parent\": %d, \"pivot\": [%.4f, %.4f, %.4f], \"color\": [%.3f, %.3f, %.3f],\n",
                  part.name.c_str(), part.parent, part.pivot.x, part.pivot.y, part.pivot.z, part.color[0],
                  part.color[1], part.color[2]);
    o << head << " \"vertices\": [";
    for (std::size_t i = 0; i < part.vertices.size(); ++i) {
      char v[32];
      std::snprintf(v, sizeof v, "%s%.4f", i ? "," : "", static_cast<double>(part.vertices[i]));
      o << v;
    }
    o << "],\n \"indices\": [";
    for (std::size_t i = 0; i < part.indices.size(); ++i) o << (i ? "," : "") << part.indices[i];
    o << "]}" << (p + 1 < parts.size() ? "," : "") << "\n";
  }
  o << "]}\n";
  return o.str();
}

}  // namespace

std::vector<std::string> WriteModels(const std::string& assetsDir) {
  std::filesystem::create_directories(assetsDir + "/models");
  const std::pair<const char*, std::vector<Part>> models[] = {
      {"models/hand_right.json", RightHand()},
      {"models/hand_left.json", Mirrored(RightHand())},
      {"models/gun.json", Gun()},
  };
  std::vector<std::string> written;
  for (const auto& [path, parts] : models) {
    std::ofstream out(assetsDir + "/" + path, std::ios::binary);
    out << Json(parts);
    if (out) written.push_back(path);
  }
  return written;
}

}  // namespace zarnik::assetgen
