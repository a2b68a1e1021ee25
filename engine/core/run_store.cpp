// The kept runs, one document each.
#include "engine/core/run_store.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/settings.h"

namespace zk::engine {

namespace {
using json = nlohmann::json;
constexpr const char* kBestName = "best-run.json";

// Empty settings are left out, and ReadRun turns a missing field back into empty ones, so a run
// comes back as it was written.
json RunJson(const RunRecord& run) {
  json j{{"input", run.input}, {"seed", run.seed}, {"scene", run.scene}, {"version", run.version}};
  if (!run.settings.empty()) j["settings"] = run.settings;
  return j;
}

// Reads the fields that kept rounds and the best run share. The settings are checked only for
// being a text; what they hold is left to CheckRunSettings. On failure `run` may already be partly
// filled.
bool ReadRun(const json& j, RunRecord& run, std::string& error) {
  if (!j.is_object()) return error = "it is not a JSON object", false;
  for (const char* text : {"input", "scene", "version"})
    if (!j.contains(text) || !j[text].is_string()) return error = std::string("its \"") + text + "\" is not a text", false;
  // Seeds use the full unsigned 64 bits; -1 and 1.0 are both refused.
  if (!j.contains("seed") || !j["seed"].is_number_unsigned())
    return error = "its \"seed\" is not a whole number from 0", false;
  run.input = j["input"].get<std::string>();
  run.scene = j["scene"].get<std::string>();
  run.version = j["version"].get<std::string>();
  run.seed = j["seed"].get<std::uint64_t>();
  // Kept before runs carried their settings: a round begun from the defaults.
  run.settings.clear();
  if (j.contains("settings")) {
    if (!j["settings"].is_string()) return error = "its \"settings\" is not a text", false;
    run.settings = j["settings"].get<std::string>();
  }
  return true;
}
}  // namespace

// The number and score sit beside the run's own fields in one object, so ReadRun can read the same
// object and pass over the two.
std::string RunDocument(const StoredRun& run) {
  json j = RunJson(run.run);
  j["number"] = run.number;
  j["score"] = run.score;
  return j.dump(1);
}

bool ReadRunDocument(const std::string& text, StoredRun& out, std::string& error) {
  const json j = json::parse(text, nullptr, false);
  // Told apart from valid JSON of the wrong shape, which ReadRun reports, so that the message
  // points at a damaged file.
  if (j.is_discarded()) return error = "it is not complete JSON (a torn or damaged file)", false;
  if (!ReadRun(j, out.run, error)) return false;
  // Numbers start at 1 because RunStore::Add returns 0 when it fails.
  if (!j.contains("number") || !j["number"].is_number_integer() || j["number"].get<long long>() < 1)
    return error = "its \"number\" is not a whole number from 1", false;
  if (!j.contains("score") || !j["score"].is_number_integer()) return error = "its \"score\" is not a whole number", false;
  out.number = j["number"].get<long long>();
  out.score = j["score"].get<int>();
  return true;
}

// Takes either a kept round's document or a plain input script, told apart by whether the first
// character after blanks is a brace. `seed` is only the fallback for a script without a seed line;
// a document brings its own.
bool ReadRunFile(const std::string& text, std::uint64_t seed, RunRecord& out, std::string& error) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '{') {
    StoredRun kept;
    if (!ReadRunDocument(text, kept, error)) return false;
    out = kept.run;
    return true;
  }
  // "# scene: NAME" on the first line, "# seed: N" on any comment line before the first command.
  std::size_t at = 0;
  // The input is the whole text, head included; the loop below only picks values out of the
  // comment lines.
  out = RunRecord{text, seed, "", ""};
  for (int line = 1; at < text.size(); ++line) {
    std::size_t end = text.find('\n', at);
    // A last line without a line break runs to the end of the text, and `at` then lands past it,
    // which ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(at, end - at);
    at = end + 1;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    // The head ends at the first line that does not start with the comment sign, and an empty line
    // is one of those.
    if (l.rfind("#", 0) != 0) break;
    std::string words = l.substr(1);
    words.erase(0, words.find_first_not_of(" \t"));
    if (line == 1 && words.rfind("scene:", 0) == 0) {
      out.scene = words.substr(6);
      out.scene.erase(0, out.scene.find_first_not_of(" \t"));
      out.scene.erase(out.scene.find_last_not_of(" \t") + 1);
    } else if (words.rfind("seed:", 0) == 0) {
      const std::string number = words.substr(5);
      char* stop = nullptr;
      // Leading blanks are skipped and reading stops at the first character that is no digit: "
      // 42, version 1.3" gives seed 42, and the version found below is "1.3".
      const unsigned long long value = std::strtoull(number.c_str(), &stop, 10);
      // `stop` still at the start means that no digits were read.
      if (stop == number.c_str()) return error = "its \"# seed:\" line names no number", false;
      out.seed = value;
      const std::size_t version = words.find("version ");
      if (version != std::string::npos) out.version = words.substr(version + 8);
    }
  }
  if (out.scene.empty()) return error = "it names no scene on its first line (\"# scene: NAME\")", false;
  return true;
}

std::vector<StoredRun> RunStore::List(std::vector<std::string>& problems) {
  std::vector<StoredRun> out;
  for (int slot = 0; slot < kKept; ++slot) {
    std::string error;
    const std::optional<std::string> text = documents_.Open(SlotName(slot))->Load(error);
    if (!error.empty()) {
      // A slot that fails is reported and skipped, so one bad document does not hide the other
      // rounds.
      problems.push_back(SlotName(slot) + ": " + error);
      continue;
    }
    if (!text || text->empty()) continue;  // never written, or forgotten
    StoredRun run;
    if (!ReadRunDocument(*text, run, error)) {
      problems.push_back("The kept round " + SlotName(slot) + " cannot be read: " + error);
      continue;
    }
    out.push_back(std::move(run));
  }
  // Add gives each round a number above those it can read, so the highest number first puts the
  // latest round first.
  std::sort(out.begin(), out.end(), [](const StoredRun& a, const StoredRun& b) { return a.number > b.number; });
  return out;
}

long long RunStore::Add(int score, const RunRecord& run, std::string& error) {
  // A free slot first, else the oldest round's; a slot that cannot be read is kept as it is
  // unless nothing else is left.
  long long newest = 0, oldest = 0;
  int freeSlot = -1, oldestSlot = -1, damagedSlot = -1;
  for (int slot = 0; slot < kKept; ++slot) {
    std::string readError;
    const std::optional<std::string> text = documents_.Open(SlotName(slot))->Load(readError);
    StoredRun kept;
    if (readError.empty() && (!text || text->empty())) {
      if (freeSlot < 0) freeSlot = slot;
    } else if (readError.empty() && ReadRunDocument(*text, kept, readError)) {
      newest = std::max(newest, kept.number);
      if (oldestSlot < 0 || kept.number < oldest) oldest = kept.number, oldestSlot = slot;
    } else if (damagedSlot < 0) {
      damagedSlot = slot;
    }
  }
  // With no slot free and rounds 5, 3 and 4 kept, round 3 is overwritten and the new one becomes
  // 6.
  const int slot = freeSlot >= 0 ? freeSlot : oldestSlot >= 0 ? oldestSlot : damagedSlot;
  const StoredRun stored{newest + 1, score, run};
  // Zero is never a round's number, so the caller can take it as the failure, with the reason in
  // `error`.
  if (!documents_.Open(SlotName(slot))->Save(RunDocument(stored), error)) return 0;
  return stored.number;
}

bool RunStore::Remove(long long number, std::string& error) {
  for (int slot = 0; slot < kKept; ++slot) {
    const std::shared_ptr<SettingsBackend> doc = documents_.Open(SlotName(slot));
    std::string readError;
    const std::optional<std::string> text = doc->Load(readError);
    StoredRun kept;
    // Empty and unreadable slots are passed over here, so neither ends the search.
    if (!text || !ReadRunDocument(*text, kept, readError) || kept.number != number) continue;
    // An empty document is what List and Add take for a free slot, so removing a round means
    // saving nothing in its place.
    return doc->Save("", error);
  }
  error = "no kept round has the number " + std::to_string(number);
  return false;
}

// Replaces the former best without comparing: no score is stored with it, so the caller decides
// which run is the best.
bool RunStore::KeepBest(const RunRecord& run, std::string& error) {
  return documents_.Open(kBestName)->Save(RunJson(run).dump(1), error);
}

std::optional<RunRecord> RunStore::Best(std::string& error) {
  const std::optional<std::string> text = documents_.Open(kBestName)->Load(error);
  // With no best kept, this adds no message of its own; `error` holds whatever Load put there.
  if (!text || text->empty()) return std::nullopt;
  const json j = json::parse(*text, nullptr, false);
  RunRecord run;
  if (j.is_discarded()) {
    error = std::string(kBestName) + " is not complete JSON (a torn or damaged file)";
    return std::nullopt;
  }
  if (!ReadRun(j, run, error)) {
    error = std::string(kBestName) + ": " + error;
    return std::nullopt;
  }
  return run;
}

// The same name gives the same backend each time. RunStore opens its documents anew for every
// operation, so a fresh backend here would lose what was saved before.
std::shared_ptr<SettingsBackend> MemoryDocuments::Open(const std::string& name) {
  for (const auto& [n, doc] : documents_)
    if (n == name) return doc;
  documents_.emplace_back(name, std::make_shared<MemorySettingsBackend>());
  return documents_.back().second;
}

}  // namespace zk::engine
