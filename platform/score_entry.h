// One score as the game posts it, and the run that made it: the same value from a Script's call
// through the engine's device down to the service's storage. No dependencies beyond the standard
// library, so the service includes it too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zk {

// The run that made a score: the input it was played with, as the headless runner reads it.
struct RunRecord {
  std::string input;    // an input script with its "# scene:" line, frame by frame
  uint64_t seed = 0;
  std::string scene;
  std::string version;  // the game's version ("version" in assets/game.json)
  // What the round began with beyond the input: the stored values its Scripts read (the best
  // score so far, cheat mode, whether the show was entered before), as a JSON object of
  // name -> int or text. Empty: a data folder of its own defaults.
  std::string settings;
};

struct ScoreEntry {
  int table = 0;          // the score table; 0 is the only one
  int value = 0;          // what the board ranks, higher first
  std::string display;    // the value as the board shows it ("1,200 points")
  std::string extra;      // a note kept beside it
  std::optional<RunRecord> run;  // the round that made it, when the game kept one
};

}  // namespace zk
