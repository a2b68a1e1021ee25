// The game services by name, and the canned one.
#include "engine/core/game_service_factory.h"

#include <algorithm>

#include "engine/core/world.h"

namespace zk::engine {

namespace {
// Turns a service name into a game service device and implements the canned service, which answers
// by its mode alone. The registry is created on first use, so a factory can be registered even
// while other statics are still being set up. Canned requests never call back directly: Answer
// queues them with a due time, and they arrive only when Poll is called at or after it.
std::map<std::string, GameServiceFactory>& Registry() {
  static std::map<std::string, GameServiceFactory> registry;
  return registry;
}
const char* const kBuiltIn[] = {"offline", "fail", "succeed"};
}  // namespace

void RegisterGameService(const std::string& name, GameServiceFactory factory) {
  // Registering a name again replaces its earlier factory.
  Registry()[name] = std::move(factory);
}

std::vector<std::string> GameServiceNames() {
  // The built-in names come first, then the registered ones in alphabetical order. A name in both
  // groups is listed once.
  std::vector<std::string> out(std::begin(kBuiltIn), std::end(kBuiltIn));
  for (const auto& [name, f] : Registry())
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  if (std::find(out.begin(), out.end(), "local") == out.end()) out.push_back("local");
  return out;
}

std::shared_ptr<GameServiceDevice> MakeGameService(const std::string& name, const GameServiceContext& context,
                                                   std::string& error) {
  // Registered factories are looked up first, so one registered under a built-in name takes its
  // place.
  if (auto it = Registry().find(name); it != Registry().end()) {
    std::shared_ptr<GameServiceDevice> service = it->second(context, error);
    // The factory's own message is kept; this general one only fills an empty error.
    if (!service && error.empty()) error = "the game service \"" + name + "\" could not start";
    return service;
  }
  if (name == "offline") return std::make_shared<CannedGameService>(CannedGameService::Mode::Offline);
  if (name == "fail") return std::make_shared<CannedGameService>(CannedGameService::Mode::Fail, context.delay);
  if (name == "succeed") return std::make_shared<CannedGameService>(CannedGameService::Mode::Succeed, context.delay);
  if (name == "local") {
    error = "the embedded game service (\"local\") is not part of this build yet; use offline, fail or succeed";
    return nullptr;
  }
  std::string known;
  for (const std::string& n : GameServiceNames()) known += (known.empty() ? "" : ", ") + n;
  error = "\"" + name + "\" is not a game service (known: " + known + ")";
  return nullptr;
}

double CannedGameService::Now() const {
  // Without a current world the clock reads 0, so answers without a delay are still due at the
  // next Poll.
  const World* w = World::Current();
  return w ? w->RealTime() : 0;
}

void CannedGameService::Answer(std::function<void()> deliver) {
  const double delay = mode_ == Mode::Offline ? 0 : delay_;
  pending_.push_back({Now() + delay, nextOrder_++, std::move(deliver)});
}

void CannedGameService::CheckSession(SessionCallback done) {
  // Stays empty in offline mode, which gives the caller a third outcome besides yes and no.
  std::optional<bool> answer;
  if (mode_ == Mode::Fail) answer = false;
  if (mode_ == Mode::Succeed) answer = true;
  Answer([done = std::move(done), answer] { done(answer); });
}

void CannedGameService::UnlockTrophy(int, DoneCallback done) {
  const bool ok = mode_ == Mode::Succeed;
  Answer([done = std::move(done), ok] { done(ok); });
}

void CannedGameService::AddScore(const ScoreEntry&, DoneCallback done) {
  const bool ok = mode_ == Mode::Succeed;
  Answer([done = std::move(done), ok] { done(ok); });
}

void CannedGameService::SetData(const std::string&, const std::string&, bool, DoneCallback done) {
  const bool ok = mode_ == Mode::Succeed;
  Answer([done = std::move(done), ok] { done(ok); });
}

void CannedGameService::Poll() {
  if (pending_.empty()) return;
  // The margin absorbs rounding: 0.1 plus a delay of 0.2 gives slightly more than 0.3, yet is
  // delivered when the clock reads 0.3.
  const double now = Now() + 1e-9;
  std::vector<Pending> due, keep;
  for (Pending& p : pending_) (p.due <= now ? due : keep).push_back(std::move(p));
  // The queue is put back before anything is delivered, so a request made inside an answer joins
  // it and does not disturb the loop over `due`.
  pending_ = std::move(keep);
  // An answer may ask again: what it asks waits for a later poll.
  for (Pending& p : due) p.deliver();
}

}  // namespace zk::engine
