// The soak: hours of game time of active play in the score arena, headless — walking, turning,
// shooting, punching, dying and starting again — with the process's memory and the frame time
// printed for every ten simulated minutes. Both must stay flat.
//
//   zarnik_soak [--hours H] [--seed N]      (default 2 hours)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
  double hours = 2;
  unsigned long long seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--hours") hours = std::atof(argv[i + 1]);
    else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
  }
  if (!(hours > 0 && hours <= 48)) {
    std::fprintf(stderr, "zarnik_soak: --hours must be above 0 and at most 48\n");
    return 2;
  }
  zk::engine::WorldConfig cfg;
  cfg.assetsDir = ZARNIK_ASSETS_DIR;
  char tmpl[] = "/tmp/zarnik-soak-XXXXXX";
  if (const char* dir = ::mkdtemp(tmpl)) cfg.dataDir = dir;  // a throwaway save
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
  const long long framesPerReport = 10 * 60 * 60;  // ten minutes of game time
  const long long reports = static_cast<long long>(hours * 6 + 0.5);
  std::printf("%-8s %10s %12s %12s %8s %7s\n", "minute", "RSS (MB)", "frame (us)", "worst (us)", "objects", "deaths");
  long long deaths = 0;
  bool wasDead = false;
  for (long long r = 1; r <= reports; ++r) {
    double total = 0, worst = 0;
    for (long long f = 0; f < framesPerReport; ++f) {
      const auto start = std::chrono::steady_clock::now();
      world.StepFrames(1, dt);
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      total += us;
      if (us > worst) worst = us;
      if (f % 30 == 0) {
        const zk::SceneObject* body = world.FindWithTag("Player");
        const bool dead = body && body->Name() == "Dead";
        deaths += dead && !wasDead;
        wasDead = dead;
      }
    }
    std::printf("%-8lld %10.1f %12.2f %12.1f %8zu %7lld\n", r * 10, ResidentKilobytes() / 1024.0,
                total / framesPerReport, worst, world.Objects().size(), deaths);
    std::fflush(stdout);
  }
  return 0;
}
