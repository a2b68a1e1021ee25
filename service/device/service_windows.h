// The service's own windows as a model: sign-in (user name and game token, the token masked,
// sign-in and cancel, errors shown in the window), the trophies (all 19, locked, unlocked, or
// unlocked on this device and not yet sent)
// and the leaderboard of table 0 (rank, user, score, extra text). The desktop draws it and
// hands it clicks and typing; tests drive it directly.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/run_store.h"
#include "service/device/async_api.h"

namespace zk::service {

class ServiceWindows {
 public:
  enum class Kind { None, SignIn, Trophies, Leaderboard, Replays };
  enum class Control {
    UserField,
    TokenField,
    SignInButton,
    CancelButton,
    CloseButton,
    SignOutButton,
    WatchButton,
    DeleteButton,
    ExportButton,
    PreviousPage,  // a list longer than its window shows page by page (a phone held upright)
    NextPage,
  };
  static constexpr int kBoardRows = 10;

  // What the windows tell the game of the account on this device.
  struct Account {
    std::function<void(const std::string& user)> signedIn;  // after a successful sign-in
    std::function<void()> signedOut;                        // after Sign out
    std::function<std::string()> name;                      // the name last signed in here
    // Whether this device holds the trophy of that stored key as earned.
    std::function<bool(const std::string& key)> earnedHere;
    // Plays a board entry's run as a replay (none: the board offers no Watch).
    std::function<void(const RunRecord& run)> watch;
  };
  // `signedIn` runs with the account's name after a successful sign-in.
  ServiceWindows(AsyncApi& api, std::function<void(const std::string& user)> signedIn);
  ServiceWindows(AsyncApi& api, Account account);

  // The sign-in window; when this device is signed in already, it says as whom and offers
  // Sign out instead.
  void OpenSignIn();
  void OpenTrophies();
  void OpenLeaderboard();
  // The player's last rounds, kept in `runs`: Watch plays one, Delete forgets it, Export writes
  // its input script beside the kept rounds.
  void OpenReplays(engine::DocumentStore& runs);
  void Close();
  Kind Open() const { return open_; }
  bool IsOpen() const { return open_ != Kind::None; }

  // `row`: the board's entry a Watch button stands on.
  void Click(Control control, int row = -1);
  // Whether the board offers Watch on its entries (the game can play a run).
  bool CanWatch() const { return static_cast<bool>(account_.watch); }
  void SetWatcher(std::function<void(const RunRecord& run)> watch) { account_.watch = std::move(watch); }
  // Keyboard input for the open window: text to the focused field, `erase` deletes its last
  // character, `submit` (Enter) signs in or closes, `escape` closes. Tab moves the focus.
  void Type(std::string_view text, bool erase, bool submit, bool escape, bool tab = false);

  // What the windows show.
  struct SignInState {
    std::string user;
    std::string token;          // kept only until it is sent
    Control focus = Control::UserField;
    bool busy = false;
    std::string error;          // shown in red under the fields
    std::string signedInAs;     // set when the sign-in succeeded, or the device was signed in
    std::string notice;         // a plain word under the fields ("Signed out.")
  };
  struct ListState {
    bool loading = false;
    std::string error;
    std::vector<TrophyState> trophies;
    Leaderboard board;
    int page = 0;  // the page of a list shown a page at a time; the view keeps it to the last
    int fetching = -1;          // the board's entry whose run is on its way
    std::vector<engine::StoredRun> replays;  // newest first
    std::string notice;         // what an export did
  };
  const SignInState& SignIn() const { return signIn_; }
  const ListState& List() const { return list_; }
  // One '*' per character of the token.
  std::string MaskedToken() const { return std::string(signIn_.token.size(), '*'); }

 private:
  void Submit();
  void SignOut();
  void ListReplays();
  void ClickReplay(Control control, int row);
  void WatchBoardEntry(int row);
  AsyncApi& api_;
  engine::DocumentStore* runs_ = nullptr;
  Account account_;
  Kind open_ = Kind::None;
  int generation_ = 0;  // answers for a window closed since are dropped
  SignInState signIn_;
  ListState list_;
};

}  // namespace zk::service
