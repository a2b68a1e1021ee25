// Plays a scene's walkthrough (assets/demo/<scene>.input) with the headless runner in a fresh
// data folder, and hands back what a test asserts on: exit code, dump, stored keys, trace, log.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zk::test {

struct WalkRun {
  int exitCode = -1;
  nlohmann::json dump, stored;
  std::vector<nlohmann::json> trace;
  std::string log;
  // The trace's events of one kind, in order.
  std::vector<nlohmann::json> Events(const std::string& event) const;
  // The dumped object at a path ("Canvas/BossText"), or none.
  const nlohmann::json* Object(const std::string& path) const;
};

struct WalkOptions {
  std::string input;    // the input script in assets/demo/ (default: <scene>.input)
  std::string dataDir;  // a data folder to play in and keep (default: a fresh one, removed after)
};

// `extra`: more runner flags ("--service succeed", "--seconds 30").
WalkRun Walk(const std::string& scene, const std::string& extra = "", const WalkOptions& options = {});

}  // namespace zk::test
