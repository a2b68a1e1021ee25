// The command line of the game: the headless runner's flags and the window's.
#pragma once

#include <optional>
#include <string>

#include "platform/input.h"

namespace zk::app {

struct Options {
  bool headless = false;
  bool help = false;
  std::string scene;                 // empty: the first scene of assets/game.json
  std::string dataDir;               // empty: $XDG_DATA_HOME/zarnik
  std::string assetsDir;             // empty: the built-in assets folder
  unsigned long long seed = 1;
  std::optional<long long> frames;
  std::optional<double> seconds;
  double dt = 1.0 / 60.0;
  std::string input;
  std::string log;                   // empty: standard output
  std::string dump;
  bool dumpExact = false;            // --dump's numbers exactly as held, not rounded
  bool noNetwork = false;            // every web request fails at once, as in the web runner
  std::string trace;                 // JSON lines of the run's events
  std::string service = "offline";   // offline, fail, succeed, local (or a registered one)
  double serviceDelay = 0;           // seconds before fail/succeed answer
  RuntimePlatform platform = RuntimePlatform::Desktop;
  bool watch = false;                // the scene and its templates reload when their files change
  // Window only.
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  std::string timedemo;
  std::string record;                // records the played input as an input script
  std::string replay;                // watches a kept run (an input script or a kept round)
  // The game service: a server's https:// address (empty: the setting, else the embedded one).
  std::string serviceUrl;
  bool serviceGiven = false;         // --service was on the command line
  std::string serviceCa;             // certificates to trust for that server
};

// Parses argv; false and a message on a bad flag or value.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* Usage();
// $XDG_DATA_HOME/zarnik, else ~/.local/share/zarnik.
std::string DefaultDataDir();

}  // namespace zk::app
