// A round bot's hands on the input, one frame at a time, kept as input-script lines with the
// same meaning the headless runner gives them (a tap is down this frame and up the next, an axis
// keeps its value, a mouse move counts for its frame only). A bot decides in Think what its hands
// do this frame: taps, the axes it wants, a turn of the mouse.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/devices.h"

namespace zk::bot {

class BotHands : public engine::InputSource {
 public:
  engine::InputFrame Sample(long long frame) override {
    engine::InputFrame f;
    for (const std::string& b : tapRelease_) f.buttonsUp.push_back(b);
    tapRelease_.clear();
    Think(frame);
    for (const std::string& b : taps_) {
      f.buttonsDown.push_back(b);
      f.buttonsHeld.push_back(b);
      tapRelease_.insert(b);
      Line(frame, "tap " + b);
    }
    taps_.clear();
    for (auto& [name, v] : wantAxes_) {
      const float exact = Exact(v);
      if (!axes_.count(name) || axes_[name] != exact) {
        axes_[name] = exact;
        Line(frame, "axis " + name + " " + Format(exact));
      }
    }
    for (const auto& [name, v] : axes_) f.axes.emplace_back(name, v);
    if (mouseX_ != 0) {
      const float exact = Exact(mouseX_);
      f.axes.emplace_back("Mouse X", exact);
      Line(frame, "mouse " + Format(exact) + " 0");
    }
    mouseX_ = 0;
    f.anyKey = !f.buttonsHeld.empty();
    return f;
  }

  // What was played, as an input script.
  const std::string& Script() const { return script_; }

 protected:
  // What the hands do in frame `frame`, decided before its input is sampled.
  virtual void Think(long long frame) = 0;

  static std::string Format(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
  }
  // The value the runner reads back from the written text.
  static float Exact(float v) { return std::strtof(Format(v).c_str(), nullptr); }
  void Line(long long frame, const std::string& command) { script_ += std::to_string(frame) + " " + command + "\n"; }

  std::vector<std::string> taps_;              // buttons tapped this frame
  std::map<std::string, float> wantAxes_;      // the axes' wanted values
  float mouseX_ = 0;                           // this frame's turn, mouse units
  std::string script_;                         // the input script so far

 private:
  std::set<std::string> tapRelease_;
  std::map<std::string, float> axes_;
};

}  // namespace zk::bot
