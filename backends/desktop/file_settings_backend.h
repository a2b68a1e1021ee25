// The settings document as one file, replaced atomically: temporary file, fsync, rename,
// fsync of the directory. A value written survives the process being killed right after.
#pragma once

#include <string>

#include "engine/core/devices.h"

namespace zk::native {

class FileSettingsBackend : public engine::SettingsBackend {
 public:
  // `dir` is created if missing; the file is `dir`/`fileName`.
  explicit FileSettingsBackend(std::string dir, const std::string& fileName = "settings.json");
  std::optional<std::string> Load(std::string& error) override;
  bool Save(const std::string& document, std::string& error) override;
  std::string KeepAside() override;
  const std::string& Path() const { return path_; }

 private:
  std::string dir_;
  std::string path_;
};

}  // namespace zk::native
