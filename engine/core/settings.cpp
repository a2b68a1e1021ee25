// Settings store: a flat JSON object of ints and texts.
#include "engine/core/settings.h"

#include <cstdint>

#include <nlohmann/json.hpp>

namespace zk::engine {

Settings::Settings(std::shared_ptr<SettingsBackend> backend, Log log)
    : backend_(std::move(backend)), log_(std::move(log)) {
  if (!backend_) return;
  std::string error;
  std::optional<std::string> doc = backend_->Load(error);
  if (!doc && error.empty()) return;  // first run
  if (!doc) {
    // Could not be read at all (permissions, a disk fault): it may be perfectly good, so it is
    // neither moved nor written over; this run goes on with nothing stored.
    writable_ = false;
    log_("Settings could not be read (" + error +
         "); the file is left as it is and this run will not save settings");
    return;
  }
  if (Parse(*doc, error)) return;
  // Read, and not a settings document: keep it aside and start as a first run.
  const std::string aside = backend_->KeepAside();
  if (aside.empty()) {
    writable_ = false;
    log_("Settings could not be read (" + error +
         "); starting fresh, and this run will not save settings so the file is left as it is");
  } else {
    log_("Settings could not be read (" + error + "); kept the damaged file as " + aside +
         " and started fresh");
  }
}

int Settings::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return 0;
}

void Settings::SetInt(std::string_view key, int value) {
  unreadable_.erase(std::string(key));
  auto it = values_.find(key);
  if (it != values_.end() && it->second == std::variant<int, std::string>(value)) return;
  values_[std::string(key)] = value;
  dirty_ = true;
}

std::string Settings::GetString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return {};
}

void Settings::SetString(std::string_view key, std::string_view value) {
  unreadable_.erase(std::string(key));
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
}

void Settings::DeleteAll() {
  values_.clear();
  unreadable_.clear();
  dirty_ = true;
}

void Settings::Flush() {
  if (!dirty_ || !backend_ || !writable_) return;
  std::string error;
  if (backend_->Save(Serialize(), error)) {
    dirty_ = false;
  } else {
    log_("Settings could not be saved: " + error);
    dirty_ = false;  // tried; the next change tries again
  }
}

std::string Settings::Serialize() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [k, v] : values_) {
    if (const int* i = std::get_if<int>(&v)) j[k] = *i;
    else j[k] = std::get<std::string>(v);
  }
  for (const auto& [k, raw] : unreadable_) j[k] = nlohmann::ordered_json::parse(raw);
  // Keys in one order whichever table they came from.
  nlohmann::ordered_json sorted = nlohmann::ordered_json::object();
  std::map<std::string, const nlohmann::ordered_json*> order;
  for (auto it = j.begin(); it != j.end(); ++it) order[it.key()] = &it.value();
  for (const auto& [k, v] : order) sorted[k] = *v;
  // A stored text that is no UTF-8 keeps its readable part; the store is never lost over it.
  return sorted.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool Settings::Parse(const std::string& document, std::string& error) {
  nlohmann::json j = nlohmann::json::parse(document, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  decltype(values_) parsed;
  decltype(unreadable_) unreadable;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const bool fitsInt = it->is_number_integer() &&
                         (it->is_number_unsigned() ? it->get<std::uint64_t>() <= INT32_MAX
                                                   : it->get<std::int64_t>() >= INT32_MIN &&
                                                         it->get<std::int64_t>() <= INT32_MAX);
    if (fitsInt) {
      parsed[it.key()] = static_cast<int>(it->get<std::int64_t>());
    } else if (it->is_string()) {
      parsed[it.key()] = it->get<std::string>();
    } else {
      // One bad value does not cost the others: it reads as missing, and is written back as it
      // was until the game stores that key again.
      unreadable[it.key()] = it->dump();
      if (log_) log_("Settings: \"" + it.key() + "\" holds " + it->dump(-1).substr(0, 40) +
                     ", which is neither a whole number nor a text; it reads as missing");
    }
  }
  values_ = std::move(parsed);
  unreadable_ = std::move(unreadable);
  return true;
}

std::optional<std::string> MemorySettingsBackend::Load(std::string&) { return document; }

bool MemorySettingsBackend::Save(const std::string& doc, std::string&) {
  document = doc;
  ++saves;
  return true;
}

std::string MemorySettingsBackend::KeepAside() {
  keptAside = document;
  document.reset();
  return "memory:kept-aside";
}

}  // namespace zk::engine
