// The player's options kept in two documents of the data directory: options.json (field of
// view, volumes, window) and bindings.json (the player's own controls, entry by entry over the
// game's assets/input/bindings.json, with the mouse's sensitivity and invert-Y). Each is
// replaced whole through a SettingsBackend, the same crash-safe write as the settings file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/devices.h"

namespace zk::engine {

class StoredOptions : public OptionsDevice {
 public:
  // `defaultBindings` is the text of the game's bindings file (empty: the built-in defaults).
  StoredOptions(std::shared_ptr<SettingsBackend> options, std::shared_ptr<SettingsBackend> bindings,
                const std::string& defaultBindings);

  const PlayerOptions& Values() const override { return values_; }
  void SetValues(const PlayerOptions& options) override;
  const std::vector<std::string>& Actions() const override;
  std::string ControlOf(const std::string& action) const override;
  void Bind(const std::string& action, const std::string& control) override;
  void ResetBindings() override;
  void BeginRebind(const std::string& action) override;
  const std::string& Rebinding() const override { return rebinding_; }
  void KeyPressed(const std::string& key) override;
  void ControlPressed(const std::string& control) override;
  std::string TakeProblem() override;

  // True when the options document was there at start (the player has chosen something).
  bool Loaded() const { return loaded_; }
  // The player's bindings document as it stands (what bindings.json holds).
  const nlohmann::json& PlayerBindings() const { return player_; }

 protected:
  // Called after every change, for the target to apply it (window, audio, input).
  virtual void Applied() {}
  // Adds a line to the problem told once in the game.
  void Report(const std::string& problem);

 private:
  // The list that holds an action's controls in a bindings document, made when missing.
  static nlohmann::json* Slot(nlohmann::json& doc, const std::string& action);
  std::vector<std::string> Effective(const std::string& action) const;
  void SaveOptions();
  void SaveBindings();

  std::shared_ptr<SettingsBackend> optionsFile_, bindingsFile_;
  nlohmann::json defaults_ = nlohmann::json::object();
  nlohmann::json player_ = nlohmann::json::object();
  PlayerOptions values_;
  std::string rebinding_;
  std::string problem_;
  bool loaded_ = false;
};

}  // namespace zk::engine
