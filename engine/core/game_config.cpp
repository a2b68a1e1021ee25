// Reading assets/game.json.
#include "engine/core/game_config.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace zk::engine {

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
    out.firstScene = j.value("firstScene", out.firstScene);
    out.webFirstScene = j.value("webFirstScene", out.firstScene);
    out.version = j.value("version", out.version);
    if (j.contains("settings")) {
      for (auto it = j["settings"].begin(); it != j["settings"].end(); ++it)
        out.settings[it.key()] = it->get<std::string>();
    }
  } catch (const nlohmann::json::exception&) {
    error = path + ": \"firstScene\", \"version\" and every setting must be texts";
    return false;
  }
  return true;
}

}  // namespace zk::engine
