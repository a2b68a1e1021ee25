#include "tests/service/service_helpers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace zk::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zarnik-service-XXXXXX").string();
  path_ = mkdtemp(pattern.data()) ? pattern : std::string();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

ServerProcess::ServerProcess(const std::string& dbPath, const std::string& certPath, std::vector<std::string> extraArgs) {
  int out[2];
  if (pipe(out) != 0) {
    startError = "no pipe";
    return;
  }
  std::vector<std::string> args = {ZARNIK_SERVICE_BINARY, "--port", "0", "--db", dbPath, "--self-signed", certPath,
                                   "--bcrypt-cost", "4"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  // The first line names the port: "zarnik-service: listening on https://127.0.0.1:PORT".
  FILE* f = fdopen(out[0], "r");
  char line[256] = {0};
  if (f && std::fgets(line, sizeof line, f)) {
    const std::string s = line;
    const std::size_t colon = s.rfind(':');
    if (s.find("listening") != std::string::npos && colon != std::string::npos) port_ = std::atoi(s.c_str() + colon + 1);
  }
  if (f) std::fclose(f);
  if (port_ <= 0) {
    startError = std::string("the server did not start: ") + line;
    Kill(SIGKILL);
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Kill(SIGTERM);
}

void ServerProcess::Kill(int signal) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  // A server that does not stop within ten seconds is killed outright (and the test says so).
  int status = 0;
  for (int i = 0; i < 1000 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (waitpid(pid_, &status, WNOHANG) == 0) {
    ADD_FAILURE() << "the server did not stop on signal " << signal;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done) {
  for (int i = 0; i < 5000; ++i) {
    poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

}  // namespace zk::test
