// Sine and cosine from + and * only, so that every build (desktop, web, headless) agrees.
#pragma once

namespace zk::phys {

// A cell or bin number from a real one: values beyond [lo, hi] and NaN (which counts as lo)
// clamp instead of being an undefined conversion, so a far-flung or broken position cannot
// index outside a table.
inline int ClampToInt(double v, int lo, int hi) {
  if (!(v > static_cast<double>(lo))) return lo;
  if (!(v < static_cast<double>(hi))) return hi;
  return static_cast<int>(v);
}

// The standard library's sin and cos may round differently between builds; anything that feeds
// the simulation uses this instead. Valid for |x| <= pi (radians); error below 1e-6.
inline void DetSinCos(float x, float& s, float& c) {
  float h = 0.5f * x;  // series on the half angle, then doubled
  float h2 = h * h;
  float sh = h * (1.0f - h2 / 6.0f * (1.0f - h2 / 20.0f * (1.0f - h2 / 42.0f * (1.0f - h2 / 72.0f * (1.0f - h2 / 110.0f)))));
  float ch = 1.0f - h2 / 2.0f * (1.0f - h2 / 12.0f * (1.0f - h2 / 30.0f * (1.0f - h2 / 56.0f * (1.0f - h2 / 90.0f))));
  s = 2.0f * sh * ch;
  c = 1.0f - 2.0f * sh * sh;
}

}  // namespace zk::phys
