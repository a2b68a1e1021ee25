// The web build's headless run, for node: the same engine, game, flags and run loop as
// `zarnik --headless`, with the web target's devices (no network). Without --platform it runs
// as the web page does (--platform web); --headless is accepted and implied.
// Usage: node zarnik_web_headless.js [--scene NAME] [--seed N] [--frames N | --seconds S] ...
#include <iostream>

#include "app/headless_runner.h"
#include "app/options.h"

int main(int argc, char** argv) {
  zk::app::Options options;
  options.platform = zk::RuntimePlatform::Web;
  std::string error;
  if (!zk::app::ParseOptions(argc, argv, options, error)) {
    std::cerr << "zarnik: " << error << "\n" << zk::app::Usage();
    return 2;
  }
  options.headless = true;
  if (options.help) {
    std::cout << zk::app::Usage();
    return 0;
  }
  if (options.fullscreen || !options.timedemo.empty() || !options.record.empty()) {
    std::cerr << "zarnik: the web build's headless run has no window (--fullscreen, --timedemo and --record need one)\n";
    return 2;
  }
  return zk::app::RunHeadless(options);
}
