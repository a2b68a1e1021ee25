// Trigonometry from +, -, *, / and sqrt only, so that every target (desktop, web, headless)
// computes the same bits: the C library's sin, atan2 and the like are each target's own and may
// round differently. Anything that feeds the game's state uses these, not <cmath>'s.
//
// Each function works in double and rounds once to float at the end, which gives the correctly
// rounded float result except in the rarest ties, so on any one target the game's numbers stay
// what they were with the C library (to the last bit almost everywhere).
#pragma once

#include <cmath>

namespace zk::portable {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kHalfPi = 1.57079632679489661923;

namespace detail {
// pi/2 split in two, so that x - k*pi/2 loses nothing for the angles a game turns through.
inline constexpr double kHalfPiHi = 1.57079632673412561417;   // 33 bits: k * hi is exact
inline constexpr double kHalfPiLo = 6.07710050650619224932e-11;

// sin and cos on [-pi/4, pi/4] by their series, far past double's precision.
inline double SinSeries(double r) {
  const double r2 = r * r;
  // sin: r - r^3/3! + r^5/5! - ...
  double s = 1.0 / 121645100408832000.0;  // 1/19!
  s = 1.0 / 355687428096000.0 - r2 * s;
  s = 1.0 / 1307674368000.0 - r2 * s;
  s = 1.0 / 6227020800.0 - r2 * s;
  s = 1.0 / 39916800.0 - r2 * s;
  s = 1.0 / 362880.0 - r2 * s;
  s = 1.0 / 5040.0 - r2 * s;
  s = 1.0 / 120.0 - r2 * s;
  s = 1.0 / 6.0 - r2 * s;
  return r - r * r2 * s;
}
inline double CosSeries(double r) {
  const double r2 = r * r;
  double c = 1.0 / 6402373705728000.0;  // 1/18!
  c = 1.0 / 20922789888000.0 - r2 * c;
  c = 1.0 / 87178291200.0 - r2 * c;
  c = 1.0 / 479001600.0 - r2 * c;
  c = 1.0 / 3628800.0 - r2 * c;
  c = 1.0 / 40320.0 - r2 * c;
  c = 1.0 / 720.0 - r2 * c;
  c = 1.0 / 24.0 - r2 * c;
  c = 0.5 - r2 * c;
  return 1.0 - r2 * c;
}

// The nearest whole number of quarter turns, and what is left of x past it. A far-off angle
// (a broken value more than a billion radians out) is first brought back by whole turns of the
// double nearest 2 pi: not the true angle any more, but the same on every target, as fmod is
// exact; NaN and infinity give NaN.
inline double Reduce(double x, long long& quarter) {
  if (!(std::fabs(x) < 1e9)) x = std::fmod(x, 2.0 * kPi);
  if (std::isnan(x)) {
    quarter = 0;
    return x;
  }
  const double k = x * (1.0 / kHalfPi);
  const double n = k < 0 ? static_cast<double>(static_cast<long long>(k - 0.5))
                         : static_cast<double>(static_cast<long long>(k + 0.5));
  quarter = static_cast<long long>(n);
  return (x - n * kHalfPiHi) - n * kHalfPiLo;
}

// atan on [-1, 1]: the angle halved twice (tan(a/2) = t / (1 + sqrt(1 + t^2))), leaving
// |t| <= tan(pi/16), then the series.
inline double AtanUnit(double t) {
  for (int i = 0; i < 2; ++i) {
    // sqrt is the same on every target: IEEE 754 asks for it correctly rounded.
    t = t / (1.0 + std::sqrt(1.0 + t * t));
  }
  const double t2 = t * t;
  double s = 1.0 / 25.0;
  for (int k = 23; k >= 3; k -= 2) s = 1.0 / k - t2 * s;
  return 4.0 * (t - t * t2 * s);
}
}  // namespace detail

// Meant for the angles of a game (|x| well below a million radians).
inline double Sin(double x) {
  long long q = 0;
  const double r = detail::Reduce(x, q);
  switch (q & 3) {
    case 0: return detail::SinSeries(r);
    case 1: return detail::CosSeries(r);
    case 2: return -detail::SinSeries(r);
    default: return -detail::CosSeries(r);
  }
}
inline double Cos(double x) {
  long long q = 0;
  const double r = detail::Reduce(x, q);
  switch (q & 3) {
    case 0: return detail::CosSeries(r);
    case 1: return -detail::SinSeries(r);
    case 2: return -detail::CosSeries(r);
    default: return detail::SinSeries(r);
  }
}
inline double Atan(double x) {
  if (x > 1.0) return kHalfPi - detail::AtanUnit(1.0 / x);
  if (x < -1.0) return -kHalfPi - detail::AtanUnit(1.0 / x);
  return detail::AtanUnit(x);
}
// The angle of (x, y) in (-pi, pi], as the C library's atan2 (0 for (0, 0)).
inline double Atan2(double y, double x) {
  if (x == 0.0) return y > 0 ? kHalfPi : y < 0 ? -kHalfPi : 0.0;
  const double a = Atan(y / x);
  if (x > 0) return a;
  return y < 0 ? a - kPi : a + kPi;
}
// For x in [-1, 1] (clamped).
inline double Asin(double x) {
  if (x >= 1.0) return kHalfPi;
  if (x <= -1.0) return -kHalfPi;
  return Atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}
inline double Acos(double x) {
  if (x >= 1.0) return 0.0;
  if (x <= -1.0) return kPi;
  return Atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

inline float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }
inline float Atan(float x) { return static_cast<float>(Atan(static_cast<double>(x))); }
inline float Atan2(float y, float x) { return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x))); }
inline float Asin(float x) { return static_cast<float>(Asin(static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(Acos(static_cast<double>(x))); }

}  // namespace zk::portable
