// Command-line parsing with a clear message for every bad flag.
#include "app/options.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace zk::app {

// Turns the command line into an Options, or into one error line that names the flag at fault.
// ParseOptions walks the arguments once, using small local helpers to fetch and range-check
// values, and stops at the first bad one. Rules about flags that exclude each other are checked
// after the walk, so the order in which flags are typed does not matter. A service address is
// checked last, piece by piece. The usage text is kept by hand, so a new flag has to be added both
// there and in the parser.
const char* Usage() {
  return "usage: zarnik [--headless] [--scene NAME] [--data-dir DIR] [--seed N] [--frames N | --seconds S]\n"
         "              [--dt S] [--input FILE] [--log FILE] [--dump FILE] [--dump-exact] [--trace FILE] [--no-network]\n"
         "              [--service offline|fail|succeed|local] [--service-delay S] [--platform desktop|android|web]\n"
         "              [--assets DIR] [--fullscreen] [--width W] [--height H] [--timedemo SCRIPT]\n"
         "              [--record FILE] [--service-url https://HOST:PORT] [--service-ca FILE] [--watch]\n"
         "              [--replay FILE]\n";
}

// XDG_DATA_HOME wins over HOME, and an empty variable counts as unset. With neither, the folder is
// relative to the working directory.
std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/zarnik";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/zarnik";
  return ".zarnik";
}

namespace {
// A server's address as https://HOST[:PORT][/PATH]: a host of letters, digits, dots and dashes
// (or [an IPv6 address]), a port from 1 to 65535, a path without blanks. False with `error`.
bool ServiceUrlProblem(const std::string& url, std::string& error) {
  // Returns false every time, so each failed check can set its message and leave in one statement.
  const auto refuse = [&](const std::string& why) {
    error = "--service-url: \"" + url + "\" " + why;
    return false;
  };
  const std::string scheme = "https://";
  if (url.rfind(scheme, 0) != 0) return refuse("must begin with https://");
  const std::size_t hostStart = scheme.size();
  // The authority runs up to the first slash, or to the end without a path: host:8443/api after
  // the scheme gives host:8443.
  std::size_t end = url.find('/', hostStart);
  if (end == std::string::npos) end = url.size();
  const std::string authority = url.substr(hostStart, end - hostStart);
  // The scan covers the path as well as the host. Spaces, control characters and bytes outside
  // ASCII are all refused, so such characters have to be percent-encoded.
  for (std::size_t i = hostStart; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (c <= 0x20 || c >= 0x7F) return refuse("holds a blank or a character that cannot be in an address");
  }
  // Only the authority is searched, so an @ in the path is allowed.
  if (authority.find('@') != std::string::npos) return refuse("must not name a user");
  std::string host = authority, port;
  // An IPv6 host has colons of its own, so it is cut at the closing bracket before a port is
  // looked for: [ab::1]:8443 gives the host [ab::1] and the port 8443.
  if (!authority.empty() && authority[0] == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string::npos) return refuse("has an unclosed [");
    host = authority.substr(0, close + 1);
    const std::string rest = authority.substr(close + 1);
    if (!rest.empty() && rest[0] != ':') return refuse("has something after the host that is no port");
    if (!rest.empty()) port = rest.substr(1);
    if (rest == ":") return refuse("has a colon without a port");
    // Fewer than three characters means nothing stands between the brackets.
    if (host.size() < 3 || host.find_first_not_of("[]0123456789abcdefABCDEF:.") != std::string::npos)
      return refuse("has no valid IPv6 address between [ and ]");
  } else {
    // The first colon splits host from port, so in a:b:c the port becomes b:c and fails the digit
    // check below.
    const std::size_t colon = authority.find(':');
    if (colon != std::string::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      if (port.empty()) return refuse("has a colon without a port");
    }
    if (host.empty()) return refuse("names no host");
    if (host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") != std::string::npos)
      return refuse("has a host that is no name or address");
  }
  if (authority.find(':') != std::string::npos && !port.empty()) {
    // Length and digits are tested before std::stol, which therefore gets at most five digits and
    // can neither throw nor overflow. 99999 passes those two tests and is then refused by the
    // range.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos || std::stol(port) < 1 ||
        std::stol(port) > 65535)
      return refuse("has no port from 1 to 65535");
  }
  // True means that the address passed every check.
  return true;
}
}  // namespace

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  auto value = [&](int& i, std::string_view flag, std::string& out) {
    if (i + 1 >= argc) {
      error = std::string(flag) + " needs a value";
      return false;
    }
    // Moving the caller's index makes the loop skip the value. Whatever comes next is taken, even
    // if it begins with dashes.
    out = argv[++i];
    return true;
  };
  // Values past `max` would not fit what they set (or mean a run that never ends).
  auto number = [&](const std::string& s, std::string_view flag, double& out, bool whole, double min,
                    double max = 1e9) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod leaves end at the first character it could not use, so 12x is refused. Empty text
    // would leave end at the terminator and needs its own test, as does NaN, which compares false
    // with min. Whole numbers are judged by value, so 1e3 passes as 1000.
    if (s.empty() || *end != '\0' || !std::isfinite(out) || out < min || (whole && out != std::floor(out))) {
      error = std::string(flag) + ": \"" + s + "\" is not a valid " + (whole ? "whole number" : "number");
      return false;
    }
    if (out > max) {
      // The cast prints the limit without decimals, as 16384 and not 16384.000000.
      error = std::string(flag) + ": \"" + s + "\" is too large (at most " + std::to_string(static_cast<long long>(max)) + ")";
      return false;
    }
    return true;
  };
  // Starts at 1 to skip the program's name. When a flag with a value is repeated, the last one
  // counts.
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
      // Kept apart from the name, so that giving the flag can be told from its value. The name
      // itself is not checked here; PrepareRun reports one for which no service can be made.
      o.serviceGiven = true;
    }
    else if (a == "--service-delay") {
      if (!value(i, a, v) || !number(v, a, d, false, 0, 86400)) return false;  // at most a day
      o.serviceDelay = d;
    }
    else if (a == "--timedemo") { if (!value(i, a, o.timedemo)) return false; }
    else if (a == "--record") { if (!value(i, a, o.record)) return false; }
    else if (a == "--replay") { if (!value(i, a, o.replay)) return false; }
    else if (a == "--watch") o.watch = true;
    else if (a == "--service-url") { if (!value(i, a, o.serviceUrl)) return false; }
    else if (a == "--service-ca") { if (!value(i, a, o.serviceCa)) return false; }
    else if (a == "--seed") {
      if (!value(i, a, v) || !number(v, a, d, true, 0, 9007199254740992.0)) return false;  // 2^53: exact as typed
      // The value is already known to be whole, not negative and within range, so the cast loses
      // nothing.
      o.seed = static_cast<unsigned long long>(d);
    } else if (a == "--frames") {
      if (!value(i, a, v) || !number(v, a, d, true, 0)) return false;
      // Zero is a real limit and not the same as leaving the flag out: a headless run then loads
      // its scene and takes no step.
      o.frames = static_cast<long long>(d);
    } else if (a == "--seconds") {
      if (!value(i, a, v) || !number(v, a, d, false, 0)) return false;
      o.seconds = d;
    } else if (a == "--dt") {
      if (!value(i, a, v) || !number(v, a, d, false, 0)) return false;
      // The helper's minimum is inclusive and lets 0 through, but FixedFrameCount divides by this
      // value, so zero is refused here.
      if (d <= 0 || d > 1) {
        error = "--dt: the frame duration must be above 0 and at most 1 second";
        return false;
      }
      o.dt = d;
    } else if (a == "--width" || a == "--height") {
      // Both sizes share one branch and the same bounds, which also keep the cast to int in range.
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
      // Words without dashes end up here too, since no positional arguments are accepted.
      error = "unknown flag \"" + std::string(a) + "\"";
      return false;
    }
  }
  if (o.frames && o.seconds) {
    error = "--frames and --seconds cannot be used together";
    return false;
  }
  // RunHeadless reads only --input, so the window-only flags are refused in this and the next two
  // checks instead of being silently ignored.
  if (o.headless && !o.record.empty()) {
    error = "--record records play in the window and cannot be used with --headless";
    return false;
  }
  if (o.headless && !o.timedemo.empty()) {
    error = "--timedemo replays a script in the window and cannot be used with --headless (use --input)";
    return false;
  }
  if (o.headless && !o.replay.empty()) {
    error = "--replay shows a run in the window and cannot be used with --headless (use --input)";
    return false;
  }
  if (!o.replay.empty() && (!o.input.empty() || !o.timedemo.empty() || !o.record.empty())) {
    error = "--replay plays its own run and cannot be used with --input, --timedemo or --record";
    return false;
  }
  // This leaves at most one script path, which PrepareRun relies on when it names the flag in an
  // error.
  if (!o.timedemo.empty() && !o.input.empty()) {
    error = "--timedemo plays its own script and cannot be used with --input";
    return false;
  }
  if (!o.serviceUrl.empty() && !ServiceUrlProblem(o.serviceUrl, error)) return false;
  return true;
}

}  // namespace zk::app
