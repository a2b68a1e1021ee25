// The game as a page: the same World, renderer, sound and input devices as the desktop, driven
// by the browser's animation frames. The page's address may name the first scene
// ("?scene=HTML%205"); otherwise the game's web start scene opens. It may also name a game
// service on this machine ("?service=https://localhost:8443"; see web_service_client.h).
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "backends/gles/replay_watch.h"
#include "backends/gles/widget_layout.h"
#include "backends/gles/window_devices.h"
#include "backends/web/web_fetch.h"
#include "backends/web/web_hasher.h"
#include "backends/web/web_page.h"
#include "backends/web/web_service_client.h"
#include "backends/web/web_settings.h"
#include "backends/web/web_video.h"
#include "engine/core/fixed_steps.h"
#include "engine/core/game_config.h"
#include "engine/core/game_service_factory.h"
#include "engine/core/ui_actions.h"
#include "engine/core/world.h"
#include "platform/widgets.h"
#include "service/device/service_device.h"

namespace {

namespace gles = zk::gles;
namespace web = zk::web;

constexpr const char* kAssets = "/assets";  // the preloaded package
constexpr const char* kData = "/data";      // in memory: the settings live in the browser's storage
constexpr double kStep = 1.0 / 60.0;        // seconds; a hidden tab's pause is not caught up (FixedSteps)
// Milliseconds of a frame given to loading the pictures not yet used, after the first frame.
constexpr double kPictureLoadingPerFrame = 4.0;

// An address relative to the page ("online/version.txt") made whole; none when it is no address.
EM_JS(char*, zk_page_address, (const char* relative), {
  let whole;
  try {
    whole = new URL(UTF8ToString(relative), document.baseURI).href;
  } catch (e) {
    return 0;
  }
  const size = lengthBytesUTF8(whole) + 1;
  const out = _malloc(size);
  stringToUTF8(whole, out, size);
  return out;
});

// 1 when the page's sound is running, 0 while the browser holds it back (before the first
// click or key), -1 without sound.
EM_JS(int, zk_audio_running, (), {
  try {
    if (!AL.currentCtx) return -1;
    return AL.currentCtx.audioCtx.state === 'running' ? 1 : 0;
  } catch (e) {
    return -1;
  }
});

struct Game {
  std::unique_ptr<gles::GlWindow> window;
  std::unique_ptr<gles::WindowDevices> devices;
  std::shared_ptr<web::WebHasher> hasher;
  std::shared_ptr<web::WebVideo> video;
  std::unique_ptr<zk::engine::World> world;
  // What the game's world was made from: a watched run's world is made the same way.
  zk::engine::WorldConfig config;
  zk::engine::Devices worldDevices;
  // The leaderboard's or the Replays list's Watch: the run asked for, then the run being watched
  // in place of the game until Escape.
  std::optional<zk::RunRecord> toWatch;
  std::unique_ptr<gles::ReplayWatch> watch;
  double last = 0;
  zk::engine::FixedSteps steps{kStep};
  bool firstFrameShown = false;
  // The package's pictures, loaded a few a frame once the game shows (a picture first drawn
  // before its turn is loaded by that frame), so that the first frame waits only for its own.
  std::vector<std::string> pictures;
  std::size_t picturesLoaded = 0;
};

void LoadSomePictures(Game& g) {
  const double until = emscripten_get_now() + kPictureLoadingPerFrame;
  do {
    if (g.picturesLoaded >= g.pictures.size()) return;
    g.devices->scene->PreloadPicture(g.pictures[g.picturesLoaded++]);
  } while (emscripten_get_now() < until);
}

// A flag of a Script, read by its field's name as the scene dump reads fields; none when the
// Script has no such flag.
std::optional<bool> FlagOf(zk::Script& script, const char* name) {
  struct Reader : zk::Describer {
    const char* wanted = nullptr;
    std::optional<bool> value;
    void Field(const char* field, zk::FieldSlot slot, zk::FieldKind) override {
      if (std::strcmp(field, wanted) != 0) return;
      if (bool** flag = std::get_if<bool*>(&slot)) value = **flag;
    }
    void Operation(const char*, zk::OpInvoker) override {}
  } reader;
  reader.wanted = name;
  script.Describe(reader);
  return reader.value;
}

Game* gGame = nullptr;
std::shared_ptr<zk::WebRequest> gRequest;  // the page tests' probe request

void LogLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Frame() {
  Game& g = *gGame;
  if (g.world->QuitRequested()) {
    emscripten_cancel_main_loop();
    web::ShowStartScreen();
    return;
  }
  const double now = g.window->Time();
  if (g.watch) {
    if (g.watch->Frame()) return;
    g.watch.reset();
    g.world->MakeCurrent();
    g.steps = zk::engine::FixedSteps(kStep);
    g.last = now;
    return;
  }
  // The page steps by the fixed frame duration too, as many steps as the time passed calls for
  // (the last one drawn), so that a round played here replays anywhere the same.
  const int steps = g.firstFrameShown ? g.steps.Due(now - g.last) : 1;
  g.last = now;
  if (steps == 0) return;  // the frame shown stays
  // The page's video elements play their own sound, at the game's sound volume.
  const zk::PlayerOptions& volumes = g.world->GetDevices().options->Values();
  g.video->SetVolume(volumes.masterVolume * volumes.effectsVolume);
  for (int i = 0; i < steps; ++i) {
    // Each step polls: the first hears what the player did, the others that nothing changed.
    g.window->PollInput();
    g.world->SetDrawing(i == steps - 1);
    g.world->Step(kStep);
  }
  if (!g.firstFrameShown) {
    g.firstFrameShown = true;
    web::MarkFirstFrame();
  } else {
    LoadSomePictures(g);
  }
  if (g.toWatch) {
    const zk::RunRecord run = std::move(*g.toWatch);
    g.toWatch.reset();
    std::string error;
    g.watch = gles::ReplayWatch::Open(run, g.config, g.worldDevices, kStep, *g.window, *g.devices, error);
    if (!g.watch) {
      g.world->MakeCurrent();
      g.world->Log("The run cannot be watched: " + error);
      g.world->Notices().Push({"The run cannot be watched: " + error, {}});
    }
  }
}

int Start() {
  zk::engine::GameConfig game;
  std::string error;
  if (!zk::engine::LoadGameConfig(kAssets, game, error)) {
    web::ShowPageNotice("The game's data could not be read: " + error);
    return 2;
  }
  ::mkdir(kData, 0755);

  auto g = std::make_unique<Game>();
  const gles::LogSink deviceLog = [](const std::string& line) { LogLine("zarnik: " + line); };
  gles::WindowOptions windowOptions;
  g->window = gles::GlWindow::Open(windowOptions, error, deviceLog);
  if (!g->window) {
    web::ShowPageNotice("The game cannot draw here: " + error);
    return 2;
  }
  zk::engine::WorldConfig cfg;
  cfg.assetsDir = kAssets;
  cfg.dataDir = kData;
  cfg.seed = static_cast<unsigned long long>(emscripten_get_now());
  cfg.platform = zk::RuntimePlatform::Web;
  cfg.version = game.version;
  cfg.roundScenes = game.roundScenes;
  cfg.roundSettings = game.roundSettings;
  cfg.settings = game.settings;
  // The page asks its own server for the version document and the news, published beside it.
  for (const auto& [key, relative] : game.webSettings) {
    if (char* whole = zk_page_address(relative.c_str())) {
      cfg.settings[key] = whole;
      std::free(whole);
    } else {
      LogLine("zarnik: the page setting \"" + key + "\" is no address: " + relative);
    }
  }
  cfg.fallbackScene = game.webFirstScene.empty() ? game.firstScene : game.webFirstScene;
  cfg.logSink = LogLine;

  zk::engine::GameServiceContext serviceContext;
  serviceContext.dataDir = kData;
  serviceContext.assetsDir = kAssets;
  serviceContext.settings = cfg.settings;
  serviceContext.log = cfg.logSink;
  // A configured server's client (with its sign-in, trophy and leaderboard windows), else offline.
  zk::engine::Devices dev;
  dev.gameService = web::MakePageService(serviceContext, error);
  dev.web = std::make_shared<web::WebFetch>();
  dev.settings = std::make_shared<web::WebSettingsBackend>();
  dev.documents = std::make_shared<web::WebRunDocuments>();  // the Replays list outlives the visit
  g->hasher = std::make_shared<web::WebHasher>();
  dev.hasher = g->hasher;

  gles::WindowDeviceParts parts;
  parts.assetsDir = kAssets;
  parts.deviceLog = deviceLog;
  parts.gameLog = cfg.logSink;
  // The browser lets sound start only after the player's first click or key; the page's video
  // elements play their own sound.
  parts.video = [&](gles::AlAudioDevice&) {
    g->video = std::make_shared<web::WebVideo>();  // the elements' frames drawn into the players' screens
    return gles::VideoOf(g->video);
  };
  // The player's options and controls in the browser's storage, applied at once like the
  // desktop's (the page keeps its own size: the window's options are not applied here).
  parts.optionsStore = std::make_shared<web::WebSettingsBackend>("zarnik.options");
  parts.bindingsStore = std::make_shared<web::WebSettingsBackend>("zarnik.bindings");
  parts.playerBindingsName = "the page's stored controls";
  parts.service = std::dynamic_pointer_cast<zk::service::ServiceDevice>(dev.gameService);
  g->devices = gles::BuildWindowDevices(*g->window, parts, dev, error);
  if (!g->devices) {
    web::ShowPageNotice("The game cannot draw here: " + error);
    return 2;
  }
  g->devices->options->LeaveWindowToThePage();
  g->devices->options->ApplyAtStart(false);

  cfg.openUrl = [](const std::string& address) { web::OpenInBrowser(address); };
  // The leaderboard's Watch: the run is played once the frame that asked for it is over.
  if (parts.service) parts.service->Windows().SetWatcher([game = g.get()](const zk::RunRecord& run) { game->toWatch = run; });
  g->config = cfg;
  g->worldDevices = dev;
  g->world = std::make_unique<zk::engine::World>(cfg, dev);
  g->world->AddTraceListener([](const zk::engine::TraceEvent& e) {
    // A screenshot stays in the page's memory: it is offered to the player as a download.
    if (e.event == "screenshot" && e.Text("written") == "true") web::OfferDownload(e.Text("path"), "image/png");
  });

  std::string first = cfg.fallbackScene;
  if (const std::string asked = web::PageParameter("scene"); !asked.empty()) first = asked;
  if (!g->world->LoadScene(first, &error)) {
    web::ShowPageNotice("The scene \"" + first + "\" could not be loaded: " + error);
    return 2;
  }
  LogLine("zarnik: opened \"" + first + "\"");
  g->pictures = gles::SceneRenderer::PictureFiles(kAssets);
  g->last = g->window->Time();
  gGame = g.release();
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}

}  // namespace

// For the page and its tests: the scene now open, and the page's password hash.
extern "C" {
EMSCRIPTEN_KEEPALIVE const char* zarnik_scene_name() {
  static std::string name;
  name = gGame && gGame->world ? gGame->world->SceneName() : std::string();
  return name.c_str();
}
// A media file played and stopped through the game's video device, as a VideoPlayer does.
EMSCRIPTEN_KEEPALIVE void zarnik_video(const char* file, int play) {
  if (!gGame || !gGame->video || !file) return;
  // One stand-in player per file, with ids no VideoPlayer of the game uses (those count up from 1).
  const int id = -1 - static_cast<int>(std::hash<std::string>{}(file) % 1000000);
  if (play) gGame->video->Open(id, file, false);
  else gGame->video->Close(id);
}
// What the game's own quit does (App::Quit), for the page's tests.
EMSCRIPTEN_KEEPALIVE void zarnik_quit() {
  if (gGame && gGame->world) gGame->world->RequestQuit();
}
// An object of the open scene, for the page's tests: "" when there is none, else "active" or
// "inactive", then a new line and its text, if it shows one.
EMSCRIPTEN_KEEPALIVE const char* zarnik_object_state(const char* name) {
  static std::string state;
  zk::SceneObject* o = gGame && gGame->world && name ? gGame->world->FindByName(name) : nullptr;
  state.clear();
  if (o) {
    state = o->ActiveInHierarchy() ? "active\n" : "inactive\n";
    if (const zk::Text* t = o->GetComponent<zk::Text>()) state += t->text;
  }
  return state.c_str();
}
// What the page's touch controls offer now: "play armed" or "play unarmed" during play (the game
// holds the cursor), "dead" on the death panel (a try-again button), "" elsewhere (menus and
// the pause menu, worked by tapping them).
EMSCRIPTEN_KEEPALIVE const char* zarnik_touch_mode() {
  if (!gGame || !gGame->world) return "";
  // The player's Script is the first on the main camera.
  zk::SceneObject* camera = gGame->world->FindWithTag("MainCamera");
  zk::Script* player = camera ? camera->FirstScript() : nullptr;
  if (player && FlagOf(*player, "Dead").value_or(false)) return "dead";
  if (!gGame->window->IsCursorLocked()) return "";
  return player && !FlagOf(*player, "HasGun").value_or(true) ? "play unarmed" : "play armed";
}

// Where a widget of the open scene is drawn, for the page's tests: "x y width height" in the
// page's pixels, "" when it is not shown.
EMSCRIPTEN_KEEPALIVE const char* zarnik_widget_box(const char* name) {
  static std::string box;
  box.clear();
  if (!gGame || !gGame->world || !name) return box.c_str();
  for (const gles::WidgetBox& w : gles::LayoutWidgets(*gGame->world, glm::vec2(gGame->window->WindowSize()))) {
    if (w.object->Name() != name) continue;
    box = std::to_string(w.rect.x) + " " + std::to_string(w.rect.y) + " " + std::to_string(w.rect.width) + " " +
          std::to_string(w.rect.height);
  }
  return box.c_str();
}
// The heading of an object of the open scene, for the page's tests: degrees about the vertical
// from its forward direction (-180 to 180), NaN when there is none.
EMSCRIPTEN_KEEPALIVE double zarnik_object_heading(const char* name) {
  zk::SceneObject* o = gGame && gGame->world && name ? gGame->world->FindByName(name) : nullptr;
  if (!o) return std::nan("");
  const zk::Vec3 forward = o->Forward();
  return std::atan2(forward.x, forward.z) * 180.0 / 3.14159265358979323846;
}
// A click on the control of that name, as a player's click on it does; 0 when there is none.
EMSCRIPTEN_KEEPALIVE int zarnik_click(const char* name) {
  zk::SceneObject* o = gGame && gGame->world && name ? gGame->world->FindByName(name) : nullptr;
  return o && zk::engine::ClickControl(*gGame->world, *o) ? 1 : 0;
}
// The run being watched, for the page's tests: "" when none, else "FRAME LENGTH PAUSED SPEED"
// and the timeline's track as "x y width height" in the page's pixels.
EMSCRIPTEN_KEEPALIVE const char* zarnik_watch_state() {
  static std::string state;
  state.clear();
  if (!gGame || !gGame->watch) return state.c_str();
  const gles::TimelineState& t = gGame->watch->Timeline();
  const glm::vec2 page(gGame->window->WindowSize()), drawn(gGame->window->FramebufferSize());
  const glm::vec2 ratio = drawn.x > 0 && drawn.y > 0 ? page / drawn : glm::vec2(1.0f);
  const gles::Rect track = gles::LayTimeline(drawn).track;
  state = std::to_string(t.frame) + " " + std::to_string(t.length) + " " + (t.paused ? "1" : "0") + " " +
          std::to_string(t.speed) + " " + std::to_string(track.x * ratio.x) + " " + std::to_string(track.y * ratio.y) +
          " " + std::to_string(track.width * ratio.x) + " " + std::to_string(track.height * ratio.y);
  return state.c_str();
}
EMSCRIPTEN_KEEPALIVE int zarnik_audio_running() { return zk_audio_running(); }
EMSCRIPTEN_KEEPALIVE long long zarnik_frame_count() { return gGame && gGame->world ? gGame->world->FrameCount() : 0; }
EMSCRIPTEN_KEEPALIVE int zarnik_setting_int(const char* key) {
  return gGame && gGame->world ? gGame->world->Store().GetInt(key ? key : "") : 0;
}
// A request through the game's own web device: kind 0 text, 1 picture, 2 form POST (the
// fields as "name=value" lines). zarnik_request_state then gives "pending" or
// "done ok|failed STATUS\nERROR\nBODY".
EMSCRIPTEN_KEEPALIVE void zarnik_request_start(int kind, const char* url, const char* fields) {
  if (!gGame || !gGame->world) return;
  zk::FormFields form;
  std::string lines = fields ? fields : "";
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(at, end - at);
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) form.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    at = end + 1;
  }
  gRequest = std::make_shared<zk::WebRequest>();
  const auto k = kind == 1 ? zk::engine::WebDevice::Kind::Picture
                           : kind == 2 ? zk::engine::WebDevice::Kind::Post : zk::engine::WebDevice::Kind::Text;
  gGame->world->GetDevices().web->Start(gRequest, k, url ? url : "", form);
}
EMSCRIPTEN_KEEPALIVE const char* zarnik_request_state() {
  static std::string state;
  if (!gRequest) state = "none";
  else if (!gRequest->IsDone()) state = "pending";
  else
    state = std::string("done ") + (gRequest->Succeeded() ? "ok " : "failed ") + std::to_string(gRequest->StatusCode()) +
            "\n" + gRequest->Error() + "\n" + gRequest->Text();
  return state.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* zarnik_hash_2a(const char* password, const char* salt) {
  static std::string hash;
  hash = zk::web::WebHasher().Hash2a(password ? password : "", salt ? salt : "");
  return hash.c_str();
}
}

int main() { return Start(); }
