// Command-line parsing with a clear message for every bad flag.
#include "app/options.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace zk::app {

const char* Usage() {
  return "usage: zarnik [--headless] [--scene NAME] [--data-dir DIR] [--seed N] [--frames N | --seconds S]\n"
         "              [--dt S] [--input FILE] [--log FILE] [--dump FILE] [--dump-exact] [--trace FILE] [--no-network]\n"
         "              [--service offline|fail|succeed|local] [--service-delay S] [--platform desktop|android|web]\n"
         "              [--assets DIR] [--fullscreen] [--width W] [--height H] [--timedemo SCRIPT]\n"
         "              [--record FILE] [--service-url https://HOST:PORT] [--service-ca FILE] [--watch]\n";
}

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/zarnik";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/zarnik";
  return ".zarnik";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  auto value = [&](int& i, std::string_view flag, std::string& out) {
    if (i + 1 >= argc) {
      error = std::string(flag) + " needs a value";
      return false;
    }
    out = argv[++i];
    return true;
  };
  // Values past `max` would not fit what they set (or mean a run that never ends).
  auto number = [&](const std::string& s, std::string_view flag, double& out, bool whole, double min,
                    double max = 1e9) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !std::isfinite(out) || out < min || (whole && out != std::floor(out))) {
      error = std::string(flag) + ": \"" + s + "\" is not a valid " + (whole ? "whole number" : "number");
      return false;
    }
    if (out > max) {
      error = std::string(flag) + ": \"" + s + "\" is too large (at most " + std::to_string(static_cast<long long>(max)) + ")";
      return false;
    }
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    std::string v;
    double d = 0;
    if (a == "--headless") o.headless = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--dump-exact") o.dumpExact = true;
    else if (a == "--no-network") o.noNetwork = true;
    else if (a == "--scene") { if (!value(i, a, o.scene)) return false; }
    else if (a == "--data-dir") { if (!value(i, a, o.dataDir)) return false; }
    else if (a == "--assets") { if (!value(i, a, o.assetsDir)) return false; }
    else if (a == "--input") { if (!value(i, a, o.input)) return false; }
    else if (a == "--log") { if (!value(i, a, o.log)) return false; }
    else if (a == "--dump") { if (!value(i, a, o.dump)) return false; }
    else if (a == "--trace") { if (!value(i, a, o.trace)) return false; }
    else if (a == "--service") {
      if (!value(i, a, o.service)) return false;
      o.serviceGiven = true;
    }
    else if (a == "--service-delay") {
      if (!value(i, a, v) || !number(v, a, d, false, 0, 86400)) return false;  // at most a day
      o.serviceDelay = d;
    }
    else if (a == "--timedemo") { if (!value(i, a, o.timedemo)) return false; }
    else if (a == "--record") { if (!value(i, a, o.record)) return false; }
    else if (a == "--watch") o.watch = true;
    else if (a == "--service-url") { if (!value(i, a, o.serviceUrl)) return false; }
    else if (a == "--service-ca") { if (!value(i, a, o.serviceCa)) return false; }
    else if (a == "--seed") {
      if (!value(i, a, v) || !number(v, a, d, true, 0, 9007199254740992.0)) return false;  // 2^53: exact as typed
      o.seed = static_cast<unsigned long long>(d);
    } else if (a == "--frames") {
      if (!value(i, a, v) || !number(v, a, d, true, 0)) return false;
      o.frames = static_cast<long long>(d);
    } else if (a == "--seconds") {
      if (!value(i, a, v) || !number(v, a, d, false, 0)) return false;
      o.seconds = d;
    } else if (a == "--dt") {
      if (!value(i, a, v) || !number(v, a, d, false, 0)) return false;
      if (d <= 0 || d > 1) {
        error = "--dt: the frame duration must be above 0 and at most 1 second";
        return false;
      }
      o.dt = d;
    } else if (a == "--width" || a == "--height") {
      if (!value(i, a, v) || !number(v, a, d, true, 64, 16384)) return false;
      (a == "--width" ? o.width : o.height) = static_cast<int>(d);
    } else if (a == "--platform") {
      if (!value(i, a, v)) return false;
      if (v == "desktop") o.platform = RuntimePlatform::Desktop;
      else if (v == "android") o.platform = RuntimePlatform::Android;
      else if (v == "web") o.platform = RuntimePlatform::Web;
      else {
        error = "--platform: \"" + v + "\" is not one of desktop, android, web";
        return false;
      }
    } else {
      error = "unknown flag \"" + std::string(a) + "\"";
      return false;
    }
  }
  if (o.frames && o.seconds) {
    error = "--frames and --seconds cannot be used together";
    return false;
  }
  return true;
}

}  // namespace zk::app
