// The trigonometry every target computes alike: as exact as double allows against the C
// library, the C library's answers at the edges, the rotations built on it, and the dump that
// shows numbers exactly so that two targets' states can be compared bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/core/scene_dump.h"
#include "platform/math.h"
#include "platform/portable_math.h"
#include "tests/support/fixture.h"

namespace zk::test {
namespace {

using nlohmann::json;

TEST(PortableMath, AgreesWithTheCLibraryToDoublePrecision) {
  struct Case {
    const char* name;
    double (*ours)(double);
    double (*theirs)(double);
    double lo, hi;
  };
  const Case cases[] = {
      {"sin", [](double x) { return portable::Sin(x); }, [](double x) { return std::sin(x); }, -400, 400},
      {"cos", [](double x) { return portable::Cos(x); }, [](double x) { return std::cos(x); }, -400, 400},
      {"atan", [](double x) { return portable::Atan(x); }, [](double x) { return std::atan(x); }, -1e4, 1e4},
      {"asin", [](double x) { return portable::Asin(x); }, [](double x) { return std::asin(x); }, -1, 1},
      {"acos", [](double x) { return portable::Acos(x); }, [](double x) { return std::acos(x); }, -1, 1},
  };
  std::mt19937 gen(7);
  for (const Case& c : cases) {
    std::uniform_real_distribution<double> in(c.lo, c.hi);
    for (int i = 0; i < 20000; ++i) {
      const double x = in(gen);
      ASSERT_NEAR(c.ours(x), c.theirs(x), 2e-15) << c.name << "(" << x << ")";
    }
  }
  std::uniform_real_distribution<double> in(-50, 50);
  for (int i = 0; i < 20000; ++i) {
    const double y = in(gen), x = in(gen);
    ASSERT_NEAR(portable::Atan2(y, x), std::atan2(y, x), 2e-15) << "atan2(" << y << ", " << x << ")";
  }
}

TEST(PortableMath, EdgesAndQuadrantsAreTheCLibrarys) {
  const double values[][3] = {
      // y, x, atan2(y, x)
      {0, 1, 0},       {1, 0, portable::kHalfPi}, {-1, 0, -portable::kHalfPi}, {0, -1, portable::kPi},
      {1, -1, 2.356194490192345}, {-1, -1, -2.356194490192345}, {0, 0, 0},
  };
  for (const auto& v : values) EXPECT_NEAR(portable::Atan2(v[0], v[1]), v[2], 1e-15) << v[0] << ", " << v[1];
  EXPECT_EQ(portable::Sin(0.0), 0.0);
  EXPECT_EQ(portable::Cos(0.0), 1.0);
  EXPECT_EQ(portable::Asin(1.0), portable::kHalfPi);
  EXPECT_EQ(portable::Asin(-2.0), -portable::kHalfPi);  // out of range: clamped
  EXPECT_EQ(portable::Acos(-1.0), portable::kPi);
  EXPECT_EQ(portable::Acos(1.5), 0.0);
  // Broken angles give a number or NaN, never undefined behaviour.
  EXPECT_TRUE(std::isnan(portable::Sin(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(portable::Cos(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_LE(std::fabs(portable::Sin(1e300)), 1.0);
  EXPECT_LE(std::fabs(portable::Cos(-3e18)), 1.0);
  // The float forms are the double results rounded once.
  EXPECT_EQ(portable::Sin(0.5f), static_cast<float>(portable::Sin(0.5)));
  EXPECT_NEAR(portable::Cos(3.0f), std::cos(3.0f), 1e-7f);
}

TEST(PortableMath, RotationsRoundTripAndBlend) {
  const Vec3 angles[] = {{0, 0, 0}, {30, 45, 10}, {350, 270, 5}, {80, 190, 300}, {10, 359.5f, 0}};
  for (const Vec3& a : angles) {
    const Quat q = EulerDegrees(a);
    const Quat ref = glm::angleAxis(glm::radians(a.y), Vec3(0, 1, 0)) * glm::angleAxis(glm::radians(a.x), Vec3(1, 0, 0)) *
                     glm::angleAxis(glm::radians(a.z), Vec3(0, 0, 1));
    EXPECT_NEAR(std::fabs(glm::dot(q, ref)), 1.0f, 1e-6f) << a.x << " " << a.y << " " << a.z;
    const Quat back = EulerDegrees(ToEulerDegrees(q));
    EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-6f) << a.x << " " << a.y << " " << a.z;
  }
  const Quat from = EulerDegrees({0, 10, 0}), to = EulerDegrees({0, 130, 0});
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
    const Quat mine = Slerp(from, to, t), ref = glm::slerp(from, to, t);
    EXPECT_NEAR(std::fabs(glm::dot(mine, ref)), 1.0f, 1e-6f) << t;
  }
  EXPECT_NEAR(ToEulerDegrees(Slerp(from, to, 0.5f)).y, 70.0f, 1e-3f);
  // Nearly the same rotation, and the long way round (-q is the same rotation as q).
  EXPECT_NEAR(std::fabs(glm::dot(Slerp(from, from, 0.3f), from)), 1.0f, 1e-6f);
  EXPECT_NEAR(ToEulerDegrees(Slerp(from, -to, 0.5f)).y, 70.0f, 1e-3f);
}

TEST(PortableMath, ExactDumpShowsEveryBitTheRoundedOneHides) {
  Fixture f;
  SceneObject* o = f.Object("Probe");
  o->SetLocalPosition({1.0f + 1.0f / 1024.0f / 1024.0f, -0.0f, 2.5f});
  f.Step();
  auto position = [&](engine::DumpNumbers numbers) {
    const json d = json::parse(engine::DumpWorld(f.World(), numbers));
    for (const json& obj : d["objects"])
      if (obj["path"] == "Probe") return obj["localPosition"];
    return json();
  };
  const json rounded = position(engine::DumpNumbers::Rounded), exact = position(engine::DumpNumbers::Exact);
  EXPECT_EQ(rounded[0].get<double>(), 1.0);
  EXPECT_EQ(exact[0].get<double>(), 1.0 + 1.0 / 1024.0 / 1024.0);
  EXPECT_EQ(exact[2].get<double>(), 2.5);
  // No "-0" in either: the sign of a zero is not state two targets must agree on.
  EXPECT_FALSE(std::signbit(exact[1].get<double>()));
  EXPECT_FALSE(std::signbit(rounded[1].get<double>()));
  // A later rounded dump is rounded again.
  EXPECT_EQ(position(engine::DumpNumbers::Rounded), rounded);
}

}  // namespace
}  // namespace zk::test
