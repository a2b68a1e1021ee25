// The settings document as one file, replaced atomically: temporary file, fsync, rename,
// fsync of the directory. A value written survives the process being killed right after.
#pragma once

#include <memory>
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

// The data folder's other documents (the kept runs), each a file of its own in `replays/`,
// written the same way.
class FileDocuments : public engine::DocumentStore {
 public:
  explicit FileDocuments(std::string dataDir) : dir_(std::move(dataDir) + "/replays") {}
  std::shared_ptr<engine::SettingsBackend> Open(const std::string& name) override {
    return std::make_shared<FileSettingsBackend>(dir_, name);
  }

 private:
  std::string dir_;
};

}  // namespace zk::native
