// The game's build data (assets/game.json): the first scene, the version and the configured
// settings (server addresses, remote documents, tokens), which no Script names in code.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zk::engine {

struct GameConfig {
  std::string firstScene = "ScoreMode";
  std::string webFirstScene;
  std::string version = "0.1.0";
  std::map<std::string, std::string> settings;
  // What the page uses instead: documents published beside the page itself, by addresses
  // relative to it ("online/version.txt").
  std::map<std::string, std::string> webSettings;
  // The scenes whose rounds are recorded, posted with their scores and kept as replays
  // ("roundScenes": a list of names).
  std::vector<std::string> roundScenes = {"ScoreMode", "HTML 5"};
  // The stored values a round's Scripts read, kept with its run so that a replay begins where
  // the round began ("roundSettings": a list of names).
  std::vector<std::string> roundSettings = {"HighScore", "CM", "HTMLFirstTime", "MusicOFF", "SubOFF"};
};

// Reads `assetsDir`/game.json; false and a message when it is missing or malformed.
bool LoadGameConfig(const std::string& assetsDir, GameConfig& out, std::string& error);

// Settings of `dataDir`/game-settings.json ({"settings": {"name": "text", ...}}) replace those of
// the same name. A missing file changes nothing; false and a message when it is malformed
// (then nothing is changed).
bool ApplySettingsOverride(const std::string& dataDir, GameConfig& config, std::string& error);

}  // namespace zk::engine
