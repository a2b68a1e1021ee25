// The devices a target plugs into the engine: audio, rendering, video, web, settings file,
// game service, password hash and the application host. Headless ones live in engine/headless.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/options.h"
#include "platform/score_entry.h"
#include "platform/web.h"

namespace zk::engine {

class World;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts a clip; returns a voice id (> 0) or 0 when nothing plays.
  virtual int Play(const ClipRef& clip, float volume, bool loop, bool spatial, Vec3 position) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  virtual void SetVoicePosition(int voice, Vec3 position) = 0;
  virtual void SetListener(Vec3 position, Quat rotation) = 0;
  // Called once a frame.
  virtual void Update() {}
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  // Draws the world's current state (headless: records the frame).
  virtual void Draw(const World& world) = 0;
  // Writes a PNG of the frame just drawn.
  virtual bool Capture(const std::string& path) = 0;
};

// Decodes and shows the videos of the players, each known by its player id.
class VideoDevice {
 public:
  virtual ~VideoDevice() = default;
  // Player `id` starts the file at `path` from its beginning; returns the file's length in
  // seconds, or a negative number when the file cannot be read.
  virtual double Open(int id, const std::string& path, bool loop) = 0;
  virtual void Close(int id) = 0;
  // The player's picture is the one at `seconds` into the file; called every frame it plays.
  virtual void Show(int id, double seconds) { (void)id; (void)seconds; }
  // The file's length in seconds, for a device that learns it only after Open returned 0 (a
  // browser loading the file); 0 while unknown. Asked every frame until known.
  virtual double Length(int id) { (void)id; return 0; }
};

// How a web device finishes a request (the game can only read it).
struct WebRequestAccess {
  static void Complete(WebRequest& r, bool succeeded, int status, std::string body, std::string error) {
    r.Complete(succeeded, status, std::move(body), std::move(error));
  }
  static void SetTexture(WebRequest& r, TextureRef texture) { r.SetTexture(std::move(texture)); }
};
inline void CompleteRequest(WebRequest& r, bool succeeded, int status, std::string body, std::string error) {
  WebRequestAccess::Complete(r, succeeded, status, std::move(body), std::move(error));
}

class WebDevice {
 public:
  virtual ~WebDevice() = default;
  enum class Kind { Text, Picture, Post };
  virtual void Start(std::shared_ptr<WebRequest> request, Kind kind, const std::string& url,
                     const FormFields& form) = 0;
  // Moves requests along; called once a frame on the game thread.
  virtual void Poll() = 0;
};

// Where the settings store keeps its one document.
class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;
  // The stored document, or nothing on a first run. `error` is set when it cannot be read.
  virtual std::optional<std::string> Load(std::string& error) = 0;
  // Replaces the document; false (with `error`) when that failed.
  virtual bool Save(const std::string& document, std::string& error) = 0;
  // Moves a damaged document aside; returns where it went, or empty on failure.
  virtual std::string KeepAside() = 0;
};

// Named documents of the data folder besides the settings (the runs the game keeps), each one
// replaced whole in one step like the settings file.
class DocumentStore {
 public:
  virtual ~DocumentStore() = default;
  virtual std::shared_ptr<SettingsBackend> Open(const std::string& name) = 0;
};

class GameServiceDevice {
 public:
  virtual ~GameServiceDevice() = default;
  using SessionCallback = std::function<void(std::optional<bool>)>;
  using DoneCallback = std::function<void(bool)>;
  virtual void CheckSession(SessionCallback done) = 0;
  virtual void UnlockTrophy(int trophyId, DoneCallback done) = 0;
  virtual void AddScore(const ScoreEntry& score, DoneCallback done) = 0;
  virtual void SetData(const std::string& key, const std::string& value, bool global,
                       DoneCallback done) = 0;
  virtual void Notify(const std::string& text, const TextureRef& icon) = 0;
  virtual void ShowSignIn() {}
  virtual void ShowTrophies() {}
  virtual void ShowLeaderboards() {}
  // The list of the last rounds kept in `runs` (see run_store.h).
  virtual void ShowReplays(DocumentStore& runs) { (void)runs; }
  // Delivers the answers that are due; called once a frame on the game thread.
  virtual void Poll() = 0;
};

// The player's options and controls (platform/options.h), kept by the target.
class OptionsDevice {
 public:
  virtual ~OptionsDevice() = default;
  virtual const PlayerOptions& Values() const = 0;
  virtual void SetValues(const PlayerOptions& options) = 0;
  virtual const std::vector<std::string>& Actions() const = 0;
  virtual std::string ControlOf(const std::string& action) const = 0;
  virtual void Bind(const std::string& action, const std::string& control) = 0;
  virtual void ResetBindings() = 0;
  // A key (by its name, "t", "space", engine/core/key_names.h) pressed while an action waits for its control.
  virtual void BeginRebind(const std::string& action) = 0;
  virtual const std::string& Rebinding() const = 0;
  virtual void KeyPressed(const std::string& engineKey) = 0;
  // A control by its bindings name ("Mouse Right") pressed while an action waits for one.
  virtual void ControlPressed(const std::string& control) = 0;
  virtual std::string TakeProblem() = 0;
};

class PasswordHasher {
 public:
  virtual ~PasswordHasher() = default;
  virtual std::string Hash2a(const std::string& password, const std::string& salt) = 0;
};

// One frame of input, as a device or an input script sampled it.
struct InputFrame {
  std::vector<std::string> buttonsDown, buttonsUp, buttonsHeld;
  std::vector<std::string> keysDown, keysUp, keysHeld;
  std::vector<std::pair<std::string, float>> axes;
  std::string typedText;
  bool anyKey = false;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // The input of the frame about to run (frame number from 0).
  virtual InputFrame Sample(long long frame) = 0;
  // Actions of this frame that act on the scene (clicks, use actions, calls), run after sampling.
  virtual void RunActions(long long frame, World& world) { (void)frame; (void)world; }
  // Cursor requests from the game.
  virtual void SetCursor(bool locked, bool visible) { (void)locked; (void)visible; }
};

}  // namespace zk::engine
