// The walkthrough runner of the scene tests.
#include "tests/support/walkthrough.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace zk::test {

namespace fs = std::filesystem;

namespace {
// Runs the game binary headless through a shell, waits for it to end, then gathers the files it
// wrote into one WalkRun. Walk passes output paths in a new temporary folder and reads them back
// before deleting it. A file that can't be opened reads as an empty string, which parses to a
// discarded JSON value rather than an exception, so the lookups in WalkRun find nothing in it.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

std::vector<nlohmann::json> WalkRun::Events(const std::string& event) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : trace)
    if (e.is_object() && e.value("event", std::string()) == event) out.push_back(e);
  return out;
}

const nlohmann::json* WalkRun::Object(const std::string& path) const {
  // A dump that failed to parse is not an object, so it ends here as "none".
  if (!dump.is_object() || !dump.contains("objects")) return nullptr;
  // The pointer handed back points into this run's dump, so it is valid only while the WalkRun
  // lives and its dump is unchanged.
  for (const auto& o : dump["objects"])
    if (o.value("path", std::string()) == path) return &o;
  return nullptr;
}

WalkRun Walk(const std::string& scene, const std::string& extra, const WalkOptions& options) {
  char tmpl[] = "/tmp/zarnik-walk-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  // A folder given by the caller lies outside the temporary one, so the remove_all at the end
  // leaves it in place.
  const fs::path data = options.dataDir.empty() ? dir / "data" : fs::path(options.dataDir);
  fs::create_directories(data);
  const fs::path assets = ZARNIK_ASSETS_DIR;
  const std::string input = options.input.empty() ? scene + ".input" : options.input;
  const std::string cmd = std::string("\"") + ZARNIK_BINARY + "\" --headless --scene \"" + scene + "\" --input \"" +
                          (assets / "demo" / input).string() + "\" --data-dir \"" + data.string() +
                          "\" --dump \"" + (dir / "dump.json").string() + "\" --log \"" + (dir / "log.txt").string() +
                          "\" --trace \"" + (dir / "trace.jsonl").string() + "\" " + extra + " > /dev/null 2>&1";
  WalkRun r;
  const int status = std::system(cmd.c_str());
  // An exit code exists only after a normal exit; otherwise the run reports -1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.dump = nlohmann::json::parse(ReadFile(dir / "dump.json"), nullptr, false);
  r.stored = nlohmann::json::parse(ReadFile(data / "settings.json"), nullptr, false);
  std::istringstream trace(ReadFile(dir / "trace.jsonl"));
  // A malformed trace line stays in the list as a discarded value, which Events skips through its
  // is_object test.
  for (std::string line; std::getline(trace, line);) r.trace.push_back(nlohmann::json::parse(line, nullptr, false));
  r.log = ReadFile(dir / "log.txt");
  fs::remove_all(dir);
  return r;
}

}  // namespace zk::test
