// Helpers of the service tests: a temporary folder, the server run as a child process on
// loopback, and a loop that polls an asynchronous service until its answers are in.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zk::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// zarnik-service on 127.0.0.1 with a port of its choosing and a certificate made for the run.
class ServerProcess {
 public:
  ServerProcess(const std::string& dbPath, const std::string& certPath, std::vector<std::string> extraArgs = {});
  ~ServerProcess();
  bool Running() const { return pid_ > 0; }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_); }
  int Port() const { return port_; }
  void Kill(int signal);  // sends the signal and waits for the process to end
  std::string startError;

 private:
  int pid_ = -1;
  int port_ = 0;
};

// Calls `poll` until `done` holds or about ten seconds have passed; true when it held.
bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done);

}  // namespace zk::test
