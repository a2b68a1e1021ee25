// The settings store: ints and texts by key, kept in one JSON document by a backend.
// Writes reach the backend at most once a frame (Flush), and at scene change and exit.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/devices.h"

namespace zk::engine {

class Settings {
 public:
  using Log = std::function<void(const std::string&)>;
  Settings(std::shared_ptr<SettingsBackend> backend, Log log);

  int GetInt(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  std::string GetString(std::string_view key) const;
  void SetString(std::string_view key, std::string_view value);
  void DeleteAll();
  bool Has(std::string_view key) const { return values_.count(std::string(key)) != 0; }

  // Writes the document if anything changed since the last flush.
  void Flush();
  bool Dirty() const { return dirty_; }

  // The document of the current values (keys sorted).
  std::string Serialize() const;
  // Reads a document; false (values untouched) when it is not a settings document.
  bool Parse(const std::string& document, std::string& error);

 private:
  std::shared_ptr<SettingsBackend> backend_;
  Log log_;
  std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
  std::map<std::string, std::string> unreadable_;  // key -> its value as found (JSON), kept as is
  bool dirty_ = false;
  bool writable_ = true;  // false when a damaged file could not be kept aside
};

// Keeps the document in memory (tests, and the web build until it has its own).
class MemorySettingsBackend : public SettingsBackend {
 public:
  std::optional<std::string> Load(std::string& error) override;
  bool Save(const std::string& document, std::string& error) override;
  std::string KeepAside() override;
  std::optional<std::string> document;
  std::optional<std::string> keptAside;
  int saves = 0;
};

}  // namespace zk::engine
