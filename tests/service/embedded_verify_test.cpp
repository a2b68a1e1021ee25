// The embedded service replays a posted run off the game's thread: AddScore returns while the
// replay goes on, the answer comes on a Poll after it, and the calls made meanwhile are answered
// after it, in their order, seeing the score.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "service/device/embedded_api.h"
#include "tests/service/service_helpers.h"

namespace zk::service {
namespace {

// A verifier whose replay goes on until the test lets it end.
class GatedVerifier : public RunVerifier {
 public:
  RunCheck Verify(const ScoreEntry&) override {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    // Bounded, so that a service that waits for the replay on the caller's thread fails the
    // test instead of hanging it.
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return open_; });
    finished_ = true;
    return {RunVerdict::kVerified, {}};
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  bool Entered() {
    std::lock_guard lock(mutex_);
    return entered_;
  }
  bool Finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, open_ = false, finished_ = false;
};

// Polls `api` until `ready` holds (or gives up after a long while), without timing anything.
bool PollUntil(EmbeddedApi& api, const std::function<bool()>& ready) {
  for (int i = 0; i < 20000 && !ready(); ++i) {
    api.Poll();
    if (!ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ready();
}

TEST(EmbeddedVerify, AScoreWithARunIsVerifiedOffTheGamesThreadAndAnsweredInOrder) {
  test::TempDir dir;
  auto gate = std::make_shared<GatedVerifier>();
  EmbeddedApi api(dir.Path(), ServiceOptions{.bcryptCost = 4, .verifier = gate}, {}, /*lockstep=*/false);
  SignedIn player;
  ASSERT_TRUE(api.Core().SignIn("player", "token-1", player));
  api.Core().GetStorage().SetDeviceAccount(player.account);

  std::vector<std::string> answers;
  ScoreEntry score{0, 120, "120", "Cheating? No."};
  score.run = RunRecord{"# scene: ScoreMode\n600 mouse 0 0\n", 4, "ScoreMode", "0.1.0", R"({"CM":0})"};
  api.AddScore(score, [&](bool ok) { answers.push_back(ok ? "score posted" : "score refused"); });
  EXPECT_FALSE(gate->Finished()) << "AddScore waited for the replay";
  api.Board(0, 10, [&](bool ok, const Leaderboard& board, const std::string&) {
    answers.push_back(ok ? "board of " + std::to_string(board.top.size()) : "no board");
  });
  api.AddScore({0, 5, "5", "no run"}, [&](bool ok) { answers.push_back(ok ? "bare score posted" : "bare refused"); });

  ASSERT_TRUE(PollUntil(api, [&] { return gate->Entered(); })) << "the replay never began";
  api.Poll();
  api.Poll();
  EXPECT_TRUE(answers.empty()) << "answered before the replay ended: " << answers.front();

  gate->Open();
  ASSERT_TRUE(PollUntil(api, [&] { return answers.size() == 3; })) << answers.size() << " answers";
  const std::vector<std::string> expected = {"score posted", "board of 1", "bare score posted"};
  EXPECT_EQ(answers, expected);
  Leaderboard board;
  ASSERT_TRUE(api.Core().Board(0, 10, player.account, board));
  ASSERT_EQ(board.top.size(), 1u);
  EXPECT_EQ(board.top[0].value, 120);
  EXPECT_TRUE(board.top[0].verified);
}

}  // namespace
}  // namespace zk::service
