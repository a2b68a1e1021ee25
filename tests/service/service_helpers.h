// Helpers of the service tests: a temporary folder, the server run as a child process on
// loopback, and a loop that polls an asynchronous service until its answers are in.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
  // `logFile`: where its stderr goes (the request log), when given.
  ServerProcess(const std::string& dbPath, const std::string& certPath, std::vector<std::string> extraArgs = {},
                const std::string& logFile = "");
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

// A raw client connection to a server on 127.0.0.1: plain TCP, optionally TLS on top, for
// sending bytes no well-behaved client would.
class RawConnection {
 public:
  RawConnection() = default;
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  // Connects without starting TLS.
  bool Connect(int port);
  // Connects and shakes hands; `ciphers` (OpenSSL's names) and `tls12Only` narrow what is
  // offered. False, with `error`, when the handshake fails.
  bool ConnectTls(int port, const std::string& ciphers = "", bool tls12Only = false);
  bool Send(const std::string& bytes);
  // What arrives until the server closes the connection or `seconds` pass.
  std::string ReceiveAll(double seconds);
  std::string Cipher() const;  // the suite agreed on
  std::string error;

 private:
  int fd_ = -1;
  void* ctx_ = nullptr;
  void* ssl_ = nullptr;
};

// One answer of a blocking request.
struct Raw {
  long status = 0;
  nlohmann::json body;                         // discarded when it is not JSON
  std::string text;                            // the body as it came
  std::map<std::string, std::string> headers;  // names in small letters
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// One blocking request with a body as it stands (the game's client only sends valid JSON),
// with `extraHeaders` ("Name: value") such as a browser's Origin.
Raw Request(const ServerProcess& server, const std::string& cert, const std::string& method, const std::string& path,
            const std::string& body, const std::string& session = "", const std::vector<std::string>& extraHeaders = {});

// Calls `poll` until `done` holds or about ten seconds have passed; true when it held.
bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done);

}  // namespace zk::test
