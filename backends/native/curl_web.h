// Web requests through libcurl's multi interface, polled once a frame on the game thread
// (no threads). TLS verification stays on; every request has time limits and a size cap.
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
  };
  CurlWeb();
  explicit CurlWeb(Limits limits);
  ~CurlWeb() override;
  void Start(std::shared_ptr<WebRequest> request, Kind kind, const std::string& url,
             const FormFields& form) override;
  void Poll() override;
  std::size_t InFlight() const { return transfers_.size(); }
  struct Transfer;

 private:
  Limits limits_;
  void* multi_ = nullptr;
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace zk::native
