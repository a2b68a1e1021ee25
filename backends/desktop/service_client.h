// The game's client of a zarnik-service server: JSON over HTTPS through libcurl's multi
// interface, moved along by Poll once a frame on the game thread (no threads). Every request
// has time limits; a failure or a time-out is a failed answer (no answer for a session check).
// The session token is kept in the data directory, readable by the player only; the game
// token is sent once, at sign-in, and kept nowhere.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "service/device/remote_api.h"

namespace zk::native {

class ServiceClient : public service::RemoteApi {
 public:
  struct Options {
    std::string baseUrl;      // "https://host:port"
    std::string caFile;       // certificates to trust besides the system's; empty for none
    std::string sessionFile;  // where the session token is kept; empty: memory only
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    std::size_t maxAnswerBytes = 1u << 20;
    // Each Poll waits for the answers in flight (up to the time limits), so that a run with a
    // fixed frame duration gets them on the next frame whatever the machine's speed (the
    // headless runner). Off, Poll never waits.
    bool lockstep = false;
    // Told, once for each new trouble, when the server cannot be trusted: a certificate file that
    // cannot be read or holds no certificate, a certificate of another authority, another host.
    std::function<void(const std::string&)> trouble;
  };

  explicit ServiceClient(Options options);
  ~ServiceClient() override;
  ServiceClient(const ServiceClient&) = delete;
  ServiceClient& operator=(const ServiceClient&) = delete;

  void Poll() override;
  std::size_t InFlight() const { return transfers_.size(); }

  struct Transfer;

 protected:
  void Transmit(Request request, AnswerDone done) override;
  void StoreSession(const std::string& session) override;

 private:
  void Report(const std::string& trouble);
  Options options_;
  std::string caProblem_;  // what is wrong with the certificate file, if anything
  std::string reported_;   // the last trouble told
  void* multi_ = nullptr;
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace zk::native
