// The soak: hours of game time of active play in the score arena, headless — walking, turning,
// shooting, punching, dying and starting again — with the process's memory and the frame time
// printed for every ten simulated minutes (and at the end). Both must stay flat. A round that
// leaves the arena (the way into the tester area, a menu) stops the run with an error: what it
// would measure then is not play. The throwaway save folder goes at the end.
//
//   zarnik_soak [--hours H | --minutes M] [--seed N]      (default 2 hours)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/core/world.h"

namespace {

// A player who never stops: walks in loops, sweeps the view, fires, power-punches, and once
// dead asks for the next round.
class ActivePlayer : public zk::engine::InputSource {
 public:
  zk::engine::InputFrame Sample(long long frame) override {
    if (frame % 45 == 0) {
      // A new whim every three quarters of a second: where to walk, how hard to turn.
      forward_ = Draw() < 0.8 ? 1.0f : -0.6f;
      strafe_ = static_cast<float>(Draw() * 1.6 - 0.8);
      turn_ = static_cast<float>(Draw() * 8 - 4);
    }
    zk::engine::InputFrame f;
    f.axes.push_back({"Vertical", forward_});
    f.axes.push_back({"Horizontal", strafe_});
    f.axes.push_back({"Mouse X", turn_});
    const auto tap = [&](const char* button, long long every, long long at) {
      if (frame % every == at) f.buttonsDown.push_back(button);
      if (frame % every == at + 1) f.buttonsUp.push_back(button);
    };
    tap("Shoot", 24, 0);
    tap("PowerPunch", 150, 75);
    tap("Reload", 300, 10);
    tap("Submit", 120, 60);  // starts the next round once dead
    return f;
  }

 private:
  double Draw() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }
  unsigned long long state_ = 12345;
  float forward_ = 1, strafe_ = 0, turn_ = 0;
};

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The throwaway save folder, made in the system's temporary folder and removed with everything
// in it when the run ends.
class TempFolder {
 public:
  TempFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "zarnik-soak-XXXXXX").string();
    if (ec) pattern = "/tmp/zarnik-soak-XXXXXX";
    if (const char* made = ::mkdtemp(pattern.data())) path_ = made;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
  double minutes = 120;
  unsigned long long seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--hours" || a == "--minutes" || a == "--seed") && i + 1 < argc) {
      const std::string v = argv[++i];
      char* end = nullptr;
      if (a == "--seed") {
        seed = std::strtoull(v.c_str(), &end, 10);
      } else {
        const double n = std::strtod(v.c_str(), &end);
        minutes = a == "--hours" ? n * 60 : n;
      }
      if (v.empty() || *end != '\0') {
        std::fprintf(stderr, "zarnik_soak: %s takes a number, not \"%s\"\n", a.c_str(), v.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "zarnik_soak: unknown argument \"%s\" (usage: zarnik_soak [--hours H | --minutes M] [--seed N])\n",
                   a.c_str());
      return 2;
    }
  }
  if (!(minutes >= 1 && minutes <= 48 * 60)) {
    std::fprintf(stderr, "zarnik_soak: the run must last from one minute to 48 hours\n");
    return 2;
  }
  TempFolder save;
  zk::engine::WorldConfig cfg;
  cfg.assetsDir = ZARNIK_ASSETS_DIR;
  cfg.dataDir = save.Path();
  cfg.seed = seed;
  cfg.fallbackScene = "ScoreMode";
  zk::engine::Devices devices;
  devices.input = std::make_shared<ActivePlayer>();
  zk::engine::World world(cfg, devices);
  std::string error;
  if (!world.LoadScene("ScoreMode", &error)) {
    std::fprintf(stderr, "zarnik_soak: %s\n", error.c_str());
    return 2;
  }
  const double dt = 1.0 / 60.0;
  const long long framesPerMinute = 60 * 60;
  const long long totalFrames = static_cast<long long>(minutes * framesPerMinute + 0.5);
  const long long framesPerReport = 10 * framesPerMinute;  // ten minutes of game time
  std::printf("%-8s %10s %12s %12s %8s %7s\n", "minute", "RSS (MB)", "frame (us)", "worst (us)", "objects", "deaths");
  long long deaths = 0;
  bool wasDead = false;
  for (long long done = 0; done < totalFrames;) {
    const long long frames = std::min(framesPerReport, totalFrames - done);
    double total = 0, worst = 0;
    for (long long f = 0; f < frames; ++f) {
      const auto start = std::chrono::steady_clock::now();
      world.StepFrames(1, dt);
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      total += us;
      if (us > worst) worst = us;
      if (world.SceneName() != "ScoreMode" || world.QuitRequested()) {
        std::fprintf(stderr, "zarnik_soak: the round left the arena for \"%s\" at minute %.1f\n",
                     world.QuitRequested() ? "(quit)" : world.SceneName().c_str(),
                     static_cast<double>(done + f) / framesPerMinute);
        return 1;
      }
      if (f % 30 == 0) {
        const zk::SceneObject* body = world.FindWithTag("Player");
        const bool dead = body && body->Name() == "Dead";
        deaths += dead && !wasDead;
        wasDead = dead;
      }
    }
    done += frames;
    std::printf("%-8.0f %10.1f %12.2f %12.1f %8zu %7lld\n", static_cast<double>(done) / framesPerMinute,
                ResidentKilobytes() / 1024.0, total / frames, worst, world.Objects().size(), deaths);
    std::fflush(stdout);
  }
  return 0;
}
