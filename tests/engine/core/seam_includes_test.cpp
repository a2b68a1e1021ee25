// The seam's lines, checked on the source itself: every include of every source file resolved
// (relative to its file, else from the source root) and compared with what its side may use.
// The build stops a Script from reaching the engine through its include path; this also
// catches relative paths ("../engine/...") and system headers of a device library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace zk {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(ZARNIK_ASSETS_DIR).parent_path();
const std::set<std::string> kGame = {"player", "enemies", "levels", "menus", "online", "awards"};

// A side of the seam: the folders (or deeper paths) its files may include from, and the device
// libraries whose system headers it may include.
struct Side {
  std::vector<std::string> folders;
  std::set<std::string> devices;
};

// Each folder of the source with its side; a file belongs to the longest path that holds it.
// The engine's core runs without the headless devices (a target gives its own, or none), and each
// target's devices reach the shared graphics layer, never the other target's.
std::map<std::string, Side> Sides() {
  std::vector<std::string> game(kGame.begin(), kGame.end());
  std::vector<std::string> script = game;
  script.insert(script.end(), {"platform", "vocabulary"});
  const std::vector<std::string> engineCore = {"platform", "engine/core", "engine/physics", "engine/nav"};
  std::map<std::string, Side> sides = {
      {"platform", {{"platform"}, {}}},
      {"vocabulary", {{"platform", "vocabulary"}, {}}},
      {"engine", {{"platform", "engine"}, {}}},
      {"engine/core", {engineCore, {}}},
      // The online service stands beside the engine: its catalogue is the game's trophy table. It
      // keeps its own storage and hashing, like a backend.
      {"service", {{"platform", "vocabulary", "engine/core", "service"}, {"crypt"}}},
      // The service's replay of posted runs plays them exactly as the headless runner does: with
      // the runner's own set-up and the headless input script.
      {"service/verify", {{"platform", "vocabulary", "engine/core", "engine/headless", "service", "app/headless_runner.h",
                           "app/options.h"}, {}}},
      // A watched run plays in a world of its own as the headless runner's replay plays it (the
      // replay alone, none of the headless devices), in the window and on the page alike.
      {"backends/gles",
       {{"platform", "engine/core", "service/device", "backends/gles", "engine/headless/run_replay.h"},
        {"GL", "GLES", "GLFW", "AL"}}},
      {"backends/desktop",
       {{"platform", "engine/core", "service", "backends/gles", "backends/desktop"},
        {"GL", "GLES", "GLFW", "AL", "EGL", "curl", "libav", "crypt"}}},
      {"backends/web",
       {{"platform", "engine/core", "service/device", "backends/gles", "backends/web"},
        {"GL", "GLES", "GLFW", "AL", "emscripten"}}},
  };
  for (const std::string& folder : game) sides[folder] = {script, {}};
  // The player's Script learns of a panel over the play through the seam (platform/panel.h),
  // not from the award claim's own Script.
  std::erase(sides["player"].folders, "awards");
  return sides;
}

// The device library a system header belongs to ("GLES3/gl3.h" is GLES, "libavcodec/..." libav),
// or "" for the standard library and the header-only libraries every side may use.
std::string DeviceLibrary(const std::string& header) {
  static const std::regex device(R"(^(GLFW|GLES|GL|EGL|AL|curl|emscripten|libav|crypt)\w*[/.])");
  std::smatch m;
  return std::regex_search(header, m, device) ? m[1].str() : std::string();
}

bool Under(const std::string& path, const std::string& folder) {
  return path == folder || path.rfind(folder + "/", 0) == 0;
}

// Why `file` (a path from the source root) may not include `what`: a system header when
// `system`, else the included file's path from the root. Empty when it may, or when the file
// belongs to no side (tests, tools, the executables).
std::string Refused(const std::string& file, const std::string& what, bool system) {
  static const std::map<std::string, Side> sides = Sides();
  std::string sideName;
  for (const auto& [name, side] : sides)
    if (Under(file, name) && name.size() > sideName.size()) sideName = name;
  if (sideName.empty()) return {};
  const Side& side = sides.at(sideName);
  if (system) {
    const std::string library = DeviceLibrary(what);
    return library.empty() || side.devices.count(library) ? std::string() : sideName + " may not use " + library;
  }
  for (const std::string& folder : side.folders)
    if (Under(what, folder)) return {};
  return sideName + " may not use " + what;
}

std::vector<std::string> CrossingIncludes() {
  std::vector<std::string> out;
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::set<std::string> tops;
  for (const auto& [name, side] : Sides()) tops.insert(name.substr(0, name.find('/')));
  for (const std::string& top : tops) {
    const fs::path dir = kRoot / top;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string file = fs::relative(entry.path(), kRoot).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string what = m[2].str();
        const bool system = m[1] == "<";
        std::string included = what;
        if (!system) {
          // Resolved as the compiler does: beside the including file first, then from the root.
          fs::path target = entry.path().parent_path() / what;
          if (!fs::exists(target)) target = kRoot / what;
          included = fs::weakly_canonical(target).lexically_relative(fs::weakly_canonical(kRoot)).generic_string();
        }
        const std::string why = Refused(file, included, system);
        if (!why.empty()) out.push_back(file + ":" + std::to_string(number) + " " + what + " (" + why + ")");
      }
    }
  }
  return out;
}

// The lines themselves, one case each way at every joint that has moved or tightened.
TEST(Seam, EachSideMayIncludeOnlyItsOwnFolders) {
  struct Case {
    const char* name;
    const char* file;
    const char* what;
    bool system;
    bool allowed;
  };
  const Case cases[] = {
      {"a Script reaches another game folder", "player/player.cpp", "enemies/ad.h", false, true},
      {"the player reaches the award claim", "player/camera_attack.cpp", "awards/award_giver.h", false, false},
      {"the award claim reaches the player", "awards/award_giver.cpp", "player/camera_attack.h", false, true},
      {"a Script reaches the engine", "player/player.cpp", "engine/core/world.h", false, false},
      {"a Script reaches a backend", "awards/award_giver.cpp", "backends/gles/gl_window.h", false, false},
      {"a Script includes a device library", "menus/menu.cpp", "GLFW/glfw3.h", true, false},
      {"the engine's core reaches the headless devices", "engine/core/world.cpp", "engine/headless/headless_devices.h",
       false, false},
      {"the headless devices reach the core", "engine/headless/png_writer.cpp", "engine/core/devices.h", false, true},
      {"the shared layer reaches the engine", "backends/gles/scene_renderer.cpp", "engine/core/world.h", false, true},
      {"the shared layer reaches a target", "backends/gles/device_options.cpp", "backends/desktop/curl_web.h", false,
       false},
      {"the shared layer reaches the headless devices", "backends/gles/scene_renderer.cpp",
       "engine/headless/headless_devices.h", false, false},
      {"the shared layer plays a watched run with the runner's replay", "backends/gles/replay_watch.cpp",
       "engine/headless/run_replay.h", false, true},
      {"the shared layer includes the page's library", "backends/gles/gl_renderer.cpp", "emscripten/html5.h", true,
       false},
      {"the shared layer includes GLES", "backends/gles/gl_renderer.cpp", "GLES3/gl3.h", true, true},
      {"the page reaches the shared layer", "backends/web/web_window.cpp", "backends/gles/gl_window.h", false, true},
      {"the page reaches the desktop", "backends/web/web_main.cpp", "backends/desktop/curl_web.h", false, false},
      {"the page includes libcurl", "backends/web/web_fetch.cpp", "curl/curl.h", true, false},
      {"the desktop reaches the page", "backends/desktop/desktop_window.cpp", "backends/web/web_page.h", false, false},
      {"the desktop includes the page's library", "backends/desktop/desktop_window.cpp", "emscripten/emscripten.h",
       true, false},
      {"the desktop includes FFmpeg", "backends/desktop/desktop_video_decoder.cpp", "libavcodec/avcodec.h", true, true},
      {"the standard library anywhere", "player/player.cpp", "vector", true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Refused(c.file, c.what, c.system).empty(), c.allowed) << c.name << ": " << c.file << " -> " << c.what;
}

TEST(Seam, NoIncludeCrossesALine) {
  ASSERT_TRUE(fs::exists(kRoot / "platform" / "platform.h")) << kRoot;
  const std::vector<std::string> crossing = CrossingIncludes();
  std::string list;
  for (const std::string& c : crossing) list += "  " + c + "\n";
  EXPECT_TRUE(crossing.empty()) << "includes across the seam:\n" << list;
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// The catalogue's names as the vocabulary headers write them: kName = "text".
std::set<std::string> CatalogueNames() {
  std::set<std::string> out;
  const std::regex named(R"re(inline constexpr const char\* k\w+ = "([^"]+)")re");
  for (const char* header : {"names.h", "stored_keys.h", "trophies.h"}) {
    std::ifstream in(kRoot / "vocabulary" / header);
    std::string line;
    bool messages = std::string(header) != "names.h";  // in names.h only the messages section
    while (std::getline(in, line)) {
      if (line.find("// Messages.") != std::string::npos) messages = true;
      std::smatch m;
      if (messages && std::regex_search(line, m, named)) out.insert(m[1].str());
    }
  }
  return out;
}

// Messages, stored keys and trophy keys are written once, in vocabulary/: a Script names them
// through its constants, never as a literal (a misspelt literal would compile).
TEST(Seam, ScriptsNameMessagesAndKeysThroughTheCatalogue) {
  const std::set<std::string> names = CatalogueNames();
  ASSERT_TRUE(names.count("Hit") && names.count("HighScore") && names.count("BareHands"));
  const std::regex literal(R"re("([^"\\]*)")re");
  const std::regex fieldName(R"re(d\.(PerScene|Runtime)\(")re");
  std::vector<std::string> found;
  for (const std::string& side : kGame) {
    if (!fs::exists(kRoot / side)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / side)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        const std::size_t comment = line.find("//");
        std::string code = line.substr(0, comment);
        code = std::regex_replace(code, fieldName, "d.$1(FIELD:\"");  // field names are not keys
        for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it) {
          const std::string text = (*it)[1].str();
          const std::size_t at = static_cast<std::size_t>(it->position());
          if (at >= 6 && code.compare(at - 6, 6, "FIELD:") == 0) continue;
          if (names.count(text))
            found.push_back(fs::relative(entry.path(), kRoot).string() + ":" + std::to_string(number) + " \"" + text + "\"");
        }
      }
    }
  }
  std::string list;
  for (const std::string& f : found) list += "  " + f + "\n";
  EXPECT_TRUE(found.empty()) << "catalogue names written as literals:\n" << list;
}

}  // namespace
}  // namespace zk
