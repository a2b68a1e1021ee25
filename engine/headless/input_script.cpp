// Input script parsing and playback.
#include "engine/headless/input_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/object_address.h"
#include "engine/core/ui_actions.h"
#include "engine/core/world.h"
#include "platform/platform.h"

namespace zk::engine {

namespace {

// Splits a line at blanks. A quoted token keeps its blanks and any '#', and "" gives an empty
// token. Outside quotes a '#' opens a comment only where a token would begin, so Ad_Net_1#2 stays
// one token.
bool Tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string tok;
    if (line[i] == '"') {
      std::size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        error = "a quote is not closed";
        return false;
      }
      tok = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') tok += line[i++];
    }
    out.push_back(tok);
  }
  return true;
}

// A billion frames: over six months of play at 60 frames a second.
constexpr double kMaxScriptFrame = 1e9;

// The whole text must be a number: "2.5x" fails because strtod stops at the x, and an overflow
// such as 1e999 fails because it comes back infinite. The value is written to v even when the
// result is false.
bool ParseNumber(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(v);
}

struct Verb {
  const char* name;
  std::size_t minArgs, maxArgs;
};
// The argument counts leave out the time and the command word itself.
const Verb kVerbs[] = {{"press", 1, 1},   {"release", 1, 1}, {"tap", 1, 1},  {"keydown", 1, 1},
                       {"keyup", 1, 1},   {"keytap", 1, 1},  {"axis", 2, 2}, {"mouse", 2, 2},
                       {"click", 1, 1},   {"use", 1, 1},     {"call", 2, 3}, {"type", 1, 1}};

}  // namespace

bool InputScript::Parse(const std::string& text, double frameDuration, std::string& error) {
  commands_.clear();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<std::string> tok;
    std::string why;
    if (!Tokenize(line, tok, why)) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    }
    if (tok.empty()) continue;
    auto fail = [&](const std::string& m) {
      error = "line " + std::to_string(lineNo) + ": " + m;
      return false;
    };
    if (tok.size() < 2) return fail("expected \"<frame or seconds> <command> ...\"");
    InputCommand c;
    c.line = lineNo;
    std::string when = tok[0];
    double v = 0;
    if (!when.empty() && when.back() == 's') {
      if (!ParseNumber(when.substr(0, when.size() - 1), v) || v < 0) return fail("bad time " + when);
      // Rounds to the nearest frame: "2.5s" at 1/60 second a frame becomes frame 150.
      v = std::round(v / frameDuration);
      // The limit is tested while the value is still a double, since converting one too large for
      // long long is undefined.
      if (v > kMaxScriptFrame) return fail("time " + when + " is past the last frame a script may name");
      c.frame = static_cast<long long>(v);
    } else {
      if (!ParseNumber(when, v) || v < 0 || v != std::floor(v)) return fail("bad frame number " + when);
      if (v > kMaxScriptFrame) return fail("frame " + when + " is past the last frame a script may name");
      c.frame = static_cast<long long>(v);
    }
    c.verb = tok[1];
    c.args.assign(tok.begin() + 2, tok.end());
    const Verb* verb = nullptr;
    for (const Verb& k : kVerbs)
      if (c.verb == k.name) verb = &k;
    if (!verb) return fail("unknown command \"" + c.verb + "\"");
    if (c.args.size() < verb->minArgs || c.args.size() > verb->maxArgs)
      return fail("\"" + c.verb + "\" takes " + std::to_string(verb->minArgs) +
                  (verb->maxArgs != verb->minArgs ? " to " + std::to_string(verb->maxArgs) : "") + " argument(s)");
    // The number is only checked here. The argument stays text, and Sample converts it again when
    // the command is due.
    if (c.verb == "axis" && !ParseNumber(c.args[1], v)) return fail("axis value must be a number");
    if (c.verb == "mouse" && (!ParseNumber(c.args[0], v) || !ParseNumber(c.args[1], v)))
      return fail("mouse motion must be two numbers");
    commands_.push_back(std::move(c));
  }
  // Lines may stand in any order in the script, but both playback loops stop at the first command
  // of a later frame and so need sorted ones. The stable sort keeps commands of one frame in
  // script order, so a press written before a release still comes first.
  std::stable_sort(commands_.begin(), commands_.end(),
                   [](const InputCommand& a, const InputCommand& b) { return a.frame < b.frame; });
  next_ = nextAction_ = 0;
  return true;
}

bool InputScript::Load(const std::string& path, double frameDuration, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (!Parse(ss.str(), frameDuration, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Builds the frame's input from the held sets, which carry over between calls, so frames must be
// sampled in ascending order. A tap at frame 10 is down and held in Sample(10), and goes up in the
// next call before any new command is read. Taps on two successive frames thus give an up and a
// new down together.
InputFrame InputScript::Sample(long long frame) {
  InputFrame f;
  // Taps of the previous frame go up now.
  for (const std::string& b : tapRelease_) {
    // The erase finds nothing if a release command already let the button go, so no second up is
    // reported.
    if (buttonsHeld_.erase(b)) f.buttonsUp.push_back(b);
  }
  tapRelease_.clear();
  for (const std::string& k : keyTapRelease_) {
    if (keysHeld_.erase(k)) f.keysUp.push_back(k);
  }
  keyTapRelease_.clear();
  float mouseX = 0, mouseY = 0;
  // With <= instead of ==, commands of frames that were never sampled are caught up on rather than
  // blocking the list.
  while (next_ < commands_.size() && commands_[next_].frame <= frame) {
    const InputCommand& c = commands_[next_++];
    // Mixing a temporary with an element makes this a copy, which the reference keeps alive to the
    // end of the loop body.
    const std::string& a = c.args.empty() ? std::string() : c.args[0];
    if (c.verb == "press" || c.verb == "tap") {
      // Pressing a button that is already held adds no second down event.
      if (buttonsHeld_.insert(a).second) f.buttonsDown.push_back(a);
      if (c.verb == "tap") tapRelease_.insert(a);
    } else if (c.verb == "release") {
      if (buttonsHeld_.erase(a)) f.buttonsUp.push_back(a);
    } else if (c.verb == "keydown" || c.verb == "keytap") {
      if (keysHeld_.insert(a).second) f.keysDown.push_back(a);
      if (c.verb == "keytap") keyTapRelease_.insert(a);
    } else if (c.verb == "keyup") {
      if (keysHeld_.erase(a)) f.keysUp.push_back(a);
    } else if (c.verb == "axis") {
      axes_[a] = std::strtof(c.args[1].c_str(), nullptr);
    } else if (c.verb == "mouse") {
      // Several mouse commands in a frame add up, and the sums start from 0 in each call, whereas
      // axes_ keeps its values.
      mouseX += std::strtof(c.args[0].c_str(), nullptr);
      mouseY += std::strtof(c.args[1].c_str(), nullptr);
    } else if (c.verb == "type") {
      f.typedText += a;
    }
  }
  f.buttonsHeld.assign(buttonsHeld_.begin(), buttonsHeld_.end());
  f.keysHeld.assign(keysHeld_.begin(), keysHeld_.end());
  for (const auto& [name, v] : axes_) f.axes.emplace_back(name, v);
  if (mouseX != 0) f.axes.emplace_back("Mouse X", mouseX);
  if (mouseY != 0) f.axes.emplace_back("Mouse Y", mouseY);
  f.anyKey = !buttonsHeld_.empty() || !keysHeld_.empty();
  return f;
}

// Walks the same list as Sample with its own cursor, because next_ has already moved past this
// frame's commands by the time actions run. Each loop passes over the other's verbs. An action
// that fails is logged with its script line, and the rest still run.
void InputScript::RunActions(long long frame, World& world) {
  while (nextAction_ < commands_.size() && commands_[nextAction_].frame <= frame) {
    const InputCommand& c = commands_[nextAction_++];
    if (c.verb != "click" && c.verb != "use" && c.verb != "call") continue;
    const std::string at = "Input script line " + std::to_string(c.line) + ": ";
    std::string why;
    SceneObject* o = FindByAddress(world, c.args[0], &why);
    if (!o) {
      world.Log(at + why);
      continue;
    }
    if (c.verb == "click") {
      if (!ClickControl(world, *o, &why)) world.Log(at + why);
    } else if (c.verb == "use") {
      if (!UseObject(world, *o)) world.Log(at + "the use action came as a new scene was loaded; nothing used");
    } else {
      OpArg arg;
      double v = 0;
      if (c.args.size() == 3) {
        // An argument that reads fully as a number is sent as one: "12" becomes 12, while "12a"
        // stays text. Tokenize has removed the quotes by now, so quoting a number doesn't make it
        // text.
        if (ParseNumber(c.args[2], v)) arg.value = v;
        else arg.value = c.args[2];
      }
      std::string command = "call " + ScriptName(c.args[0]) + " " + ScriptName(c.args[1]);
      if (c.args.size() == 3) command += " " + ScriptName(c.args[2]);
      // The call is recorded before it is sent, so it precedes in the record whatever actions the
      // called operation itself records.
      world.RecordAction(command);
      world.SendMessage(o, c.args[1], arg);
    }
  }
}

}  // namespace zk::engine
