// The game service's test double.
#include "tests/support/fake_game_service.h"

#include <algorithm>

namespace zk::test {

// Queued answers go first, one per request, and succeed serves once they run out. Callers ask when
// the request is made, so changing either field later does not alter an answer already pending.
bool FakeGameService::NextAnswer() {
  if (answers.empty()) return succeed;
  const bool a = answers.front();
  answers.pop_front();
  return a;
}

void FakeGameService::CheckSession(SessionCallback done) {
  requests.push_back({"session", 0, "", "", 0});
  if (session == Session::Never) return;  // never answers: the asker waits in vain
  // Stays empty for NoValue, so that callback still runs but is told nothing, unlike Never.
  std::optional<bool> answer;
  if (session == Session::Yes) answer = true;
  if (session == Session::No) answer = false;
  // With polls_ at 4 and delayFrames 1 this falls due at 5, the very next Poll.
  pending_.push_back({polls_ + delayFrames, [done, answer] { done(answer); }});
}

void FakeGameService::UnlockTrophy(int trophyId, DoneCallback done) {
  requests.push_back({"trophy", trophyId, "", "", 0});
  const bool ok = NextAnswer();
  pending_.push_back({polls_ + delayFrames, [done, ok] { done(ok); }});
}

void FakeGameService::AddScore(const ScoreEntry& score, DoneCallback done) {
  requests.push_back({"score", score.value, score.display, score.extra, score.table, score.run});
  const bool ok = NextAnswer();
  pending_.push_back({polls_ + delayFrames, [done, ok] { done(ok); }});
}

void FakeGameService::SetData(const std::string& key, const std::string& value, bool global, DoneCallback done) {
  // The id field carries the scope here: 1 for global data, 0 otherwise.
  requests.push_back({"data", global ? 1 : 0, key, value, 0});
  const bool ok = NextAnswer();
  pending_.push_back({polls_ + delayFrames, [done, ok] { done(ok); }});
}

void FakeGameService::Poll() {
  ++polls_;
  // Due entries are taken out before any callback runs, since a callback may make a new request
  // and so append to pending_. Such a request waits for a later Poll, even with delayFrames 0.
  // Both lists keep the order of asking.
  std::vector<Pending> due, keep;
  for (auto& p : pending_) (p.due <= polls_ ? due : keep).push_back(std::move(p));
  pending_ = std::move(keep);
  for (auto& p : due) p.deliver();
}

int FakeGameService::Count(const std::string& kind) const {
  return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                        [&](const Request& r) { return r.kind == kind; }));
}

}  // namespace zk::test
