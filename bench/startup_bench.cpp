// Start-up of a headless run from either program that starts one: the game executable and
// zarnik-desktop, neither of which loads a window, sound, video or network library for it.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

#ifdef ZARNIK_BIN_DIR
// Runs one program to its end; false when it could not run or failed.
bool RunOnce(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", 0, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartUp(benchmark::State& state, const char* program) {
  const std::string path = std::string(ZARNIK_BIN_DIR) + "/" + program;
  if (::access(path.c_str(), X_OK) != 0) {
    state.SkipWithError((path + " is not built").c_str());
    return;
  }
  // One frame of the smallest scene there is: what is timed is the process, not the game.
  const std::vector<std::string> args = {"--headless", "--frames", "0", "--scene", "ScoreMode", "--data-dir",
                                         "/tmp/zarnik-startup-bench"};
  for (auto _ : state)
    if (!RunOnce(path, args)) state.SkipWithError("the run failed");
}
void BM_HeadlessStartUp(benchmark::State& state) { StartUp(state, "zarnik"); }
void BM_WindowProgramHeadlessStartUp(benchmark::State& state) { StartUp(state, "zarnik-desktop"); }
BENCHMARK(BM_HeadlessStartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_WindowProgramHeadlessStartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
#endif

}  // namespace
