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
const std::set<std::string> kGame = {"player", "enemies", "levels", "menus", "Kestra_Hook", "awards"};

// The top folders a side may include from.
std::set<std::string> Allowed(const std::string& side) {
  if (side == "platform") return {"platform"};
  if (side == "vocabulary") return {"platform", "vocabulary"};
  if (kGame.count(side)) {
    std::set<std::string> s = kGame;
    s.insert({"platform", "vocabulary"});
    return s;
  }
  if (side == "engine") return {"platform", "engine"};
  // The online service stands beside the engine: its catalogue is the game's trophy table.
  if (side == "service") return {"platform", "vocabulary", "engine", "service"};
  if (side == "backends") return {"platform", "engine", "service", "backends"};
  return {};
}

// Device libraries that only backends and the executables may include.
const std::regex kDeviceHeader(R"(^(GL|GLES\d?|GLFW|EGL|AL|curl|emscripten|libav\w*|crypt)[/.])");

std::vector<std::string> CrossingIncludes() {
  std::vector<std::string> out;
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::set<std::string> sides = kGame;
  sides.insert({"platform", "vocabulary", "engine", "service", "backends"});
  for (const std::string& side : sides) {
    const fs::path dir = kRoot / side;
    if (!fs::exists(dir)) continue;
    const std::set<std::string> allowed = Allowed(side);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::ifstream in(entry.path());
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string what = m[2].str();
        const std::string where = fs::relative(entry.path(), kRoot).string() + ":" + std::to_string(number);
        if (m[1] == "<") {
          // The service keeps its own storage and hashing, like a backend.
          if (side != "backends" && side != "service" && std::regex_search(what, kDeviceHeader))
            out.push_back(where + " <" + what + ">");
          continue;
        }
        // Resolved as the compiler does: beside the including file first, then from the root.
        fs::path target = entry.path().parent_path() / what;
        if (!fs::exists(target)) target = kRoot / what;
        const fs::path rel = fs::weakly_canonical(target).lexically_relative(fs::weakly_canonical(kRoot));
        const std::string top = rel.empty() ? std::string() : rel.begin()->string();
        if (!allowed.count(top)) out.push_back(where + " \"" + what + "\" (" + side + " may not use " + top + "/)");
      }
    }
  }
  return out;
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
