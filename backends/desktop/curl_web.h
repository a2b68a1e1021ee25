// Web requests through libcurl's multi interface, polled once a frame on the game thread
// (no threads). TLS verification stays on (peer and host); a request that started on https
// never follows a redirect to another protocol; every request has time limits and a size cap.
// A request that nobody holds any more (its Routine ended, its scene was left) is dropped at
// the next poll, its connection closed.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/devices.h"

namespace zk::native {

class CurlWeb : public engine::WebDevice {
 public:
  struct Limits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::size_t maxBodyBytes = 8u << 20;
    // A certificate file trusted instead of the system's (a local test server); empty: the
    // system's. The default constructor takes it from ZARNIK_CA_FILE.
    std::string caFile;
  };
  CurlWeb();
  explicit CurlWeb(Limits limits);
  ~CurlWeb() override;
  CurlWeb(const CurlWeb&) = delete;
  CurlWeb& operator=(const CurlWeb&) = delete;
  void Start(std::shared_ptr<WebRequest> request, Kind kind, const std::string& url,
             const FormFields& form) override;
  void Poll() override;
  std::size_t InFlight() const { return transfers_.size(); }
  struct Transfer;

  // The text a failed transfer reports for a curl result code (the texts the game compares
  // against for a host that cannot be resolved or reached), or for an HTTP error status.
  static std::string FailureText(int curlCode, const char* detail, bool fromHttps);
  static std::string StatusText(int status);

 private:
  void Finish(void* easy, Transfer& t, int curlCode);
  Limits limits_;
  // Loads libcurl and makes the transfer set on the first request; false without libcurl.
  bool Ready();
  void* multi_ = nullptr;  // none until the first request
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace zk::native
