// Reading assets/game.json.
#include "engine/core/game_config.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace zk::engine {

// Fills a GameConfig from the game's JSON file and then lets a file in the data folder replace
// single settings. LoadGameConfig has to run first, since it writes its settings over those of the
// same name. Both functions parse without exceptions, and report failure by returning false with a
// message that begins with the file's path.
bool LoadGameConfig(const std::string& assetsDir, GameConfig& out, std::string& error) {
  const std::string path = assetsDir + "/game.json";
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read (is --assets pointing at the game's assets folder?)";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  try {
    // A missing key keeps the value already in `out`, while one of the wrong type throws and ends
    // in the catch below.
    out.firstScene = j.value("firstScene", out.firstScene);
    // Falls back on the first scene just read, so it must come after it: a file with only
    // "firstScene": "A" gives "A" for both.
    out.webFirstScene = j.value("webFirstScene", out.firstScene);
    out.version = j.value("version", out.version);
    if (j.contains("roundScenes")) out.roundScenes = j["roundScenes"].get<std::vector<std::string>>();
    if (j.contains("roundSettings")) out.roundSettings = j["roundSettings"].get<std::vector<std::string>>();
    for (const auto& [field, into] : {std::pair{"settings", &out.settings}, std::pair{"webSettings", &out.webSettings}})
      if (j.contains(field)) {
        if (!j[field].is_object()) {
          error = path + ": \"" + field + "\" must be an object of texts";
          return false;
        }
        // Settings are merged by key, and a value that is not a text throws. Entries copied before
        // that stay in `out`.
        for (auto it = j[field].begin(); it != j[field].end(); ++it) (*into)[it.key()] = it->get<std::string>();
      }
  } catch (const nlohmann::json::exception&) {
    error = path + ": \"firstScene\", \"version\", every round scene and every setting (\"settings\", \"webSettings\") must be texts";
    return false;
  }
  return true;
}

bool ApplySettingsOverride(const std::string& dataDir, GameConfig& config, std::string& error) {
  const std::string path = dataDir + "/game-settings.json";
  std::ifstream in(path);
  if (!in) return true;  // nothing overridden
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("settings") || !j["settings"].is_object()) {
    error = path + ": must be a JSON object with an object \"settings\"";
    return false;
  }
  // Values are collected here first, so a bad third setting leaves the config without the first
  // two as well.
  std::map<std::string, std::string> changed;
  for (auto it = j["settings"].begin(); it != j["settings"].end(); ++it) {
    if (!it->is_string()) {
      error = path + ": setting \"" + it.key() + "\" must be a text";
      return false;
    }
    changed[it.key()] = it->get<std::string>();
  }
  for (auto& [k, v] : changed) config.settings[k] = v;
  return true;
}

}  // namespace zk::engine
