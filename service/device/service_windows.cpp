/*
 * Keeps the state of the one window that can be open and changes it on clicks, typing and answers
 * from the service. Opening or closing a window raises generation_; a request remembers the number
 * it started under, and its answer is dropped when the two differ. Click and Type choose what
 * input does by open_, and hand longer work to Submit, ClickReplay or WatchBoardEntry. The
 * trophies, the leaderboard and the replays share list_, which is reset when one of them opens.
 */
#include "service/device/service_windows.h"

namespace zk::service {

// The other callbacks stay empty, so each is tested before it is used.
ServiceWindows::ServiceWindows(AsyncApi& api, std::function<void(const std::string&)> signedIn)
    : ServiceWindows(api, Account{std::move(signedIn), {}, {}, {}}) {}

ServiceWindows::ServiceWindows(AsyncApi& api, Account account) : api_(api), account_(std::move(account)) {}

void ServiceWindows::OpenSignIn() {
  // If this makes it 1 and the trophies then open as 2, the answer belonging to 1 finds a mismatch
  // and leaves the new window alone.
  const int gen = ++generation_;
  open_ = Kind::SignIn;
  signIn_ = {};
  // Signed in already: the window says so, unless the player has begun typing meanwhile.
  api_.CheckSession([this, gen](std::optional<bool> answer) {
    if (gen != generation_ || !answer || !*answer) return;
    if (signIn_.busy || !signIn_.user.empty() || !signIn_.token.empty() || !signIn_.signedInAs.empty()) return;
    const std::string name = account_.name ? account_.name() : std::string();
    // A non-empty signedInAs is what marks the window as signed in, so an unknown name needs some
    // text in its place.
    signIn_.signedInAs = name.empty() ? "this device's account" : name;
  });
}

void ServiceWindows::SignOut() {
  if (signIn_.signedInAs.empty()) return;
  api_.SignOut();
  // The reset comes before the notice, which it would otherwise erase. The window stays open, now
  // with empty fields.
  signIn_ = {};
  signIn_.notice = "Signed out.";
  if (account_.signedOut) account_.signedOut();
}

void ServiceWindows::OpenTrophies() {
  const int gen = ++generation_;
  open_ = Kind::Trophies;
  list_ = {};
  list_.loading = true;
  api_.Trophies([this, gen](bool ok, const std::vector<TrophyState>& list, const std::string& error) {
    if (gen != generation_) return;
    list_.loading = false;
    if (!ok) {
      list_.error = "The trophies cannot be shown: " + error;
      return;
    }
    list_.trophies = list;
    // What this device earned while the service could not hear of it is not locked to the player.
    if (account_.earnedHere)
      for (TrophyState& t : list_.trophies) t.earnedHere = !t.unlocked && account_.earnedHere(t.key);
  });
}

void ServiceWindows::OpenLeaderboard() {
  const int gen = ++generation_;
  open_ = Kind::Leaderboard;
  list_ = {};
  list_.loading = true;
  api_.Board(Service::kMainTable, kBoardRows, [this, gen](bool ok, const Leaderboard& board, const std::string& error) {
    if (gen != generation_) return;
    list_.loading = false;
    if (ok) list_.board = board;
    else list_.error = "The leaderboard cannot be shown: " + error;
  });
}

void ServiceWindows::OpenReplays(engine::DocumentStore& runs) {
  // The list is read at once and needs no number of its own, but answers still due to the previous
  // window must be dropped.
  ++generation_;
  open_ = Kind::Replays;
  // Only the address is kept, so the store has to live as long as the replays window uses it.
  runs_ = &runs;
  list_ = {};
  ListReplays();
}

void ServiceWindows::ListReplays() {
  std::vector<std::string> problems;
  list_.replays = engine::RunStore(*runs_).List(problems);
  list_.error.clear();
  // The problems stand one per line above whatever rounds could still be listed; the newline is
  // added only once there is text before it.
  for (const std::string& p : problems) list_.error += (list_.error.empty() ? "" : "\n") + p;
}

void ServiceWindows::ClickReplay(Control control, int row) {
  if (row < 0 || row >= static_cast<int>(list_.replays.size())) return;
  // A copy, because Close and ListReplays both replace list_.replays while the round is still
  // needed.
  const engine::StoredRun kept = list_.replays[static_cast<std::size_t>(row)];
  std::string error;
  if (control == Control::WatchButton && account_.watch) {
    // Copied so that the running function survives a SetWatcher made from inside it. Closing first
    // means that nothing watch does to the windows is undone afterwards.
    const auto watch = account_.watch;
    Close();
    watch(kept.run);
  } else if (control == Control::DeleteButton) {
    list_.notice.clear();
    if (!engine::RunStore(*runs_).Remove(kept.number, error)) list_.error = "The round was not deleted: " + error;
    else ListReplays();
  } else if (control == Control::ExportButton) {
    // Round 7 is written as replay-7.input, through the same store that holds the rounds.
    const std::string name = "replay-" + std::to_string(kept.number) + ".input";
    if (runs_->Open(name)->Save(kept.run.input, error)) list_.notice = "Exported as " + name + " in the replays folder.";
    else list_.error = "The round was not exported: " + error;
  }
}

void ServiceWindows::WatchBoardEntry(int row) {
  // One run is fetched at a time; fetching is -1 when none is on its way. The default row of -1 is
  // refused here too.
  if (!account_.watch || list_.fetching >= 0 || row < 0 || row >= static_cast<int>(list_.board.top.size()) ||
      !list_.board.top[static_cast<std::size_t>(row)].hasRun)
    return;
  const int gen = generation_;
  list_.fetching = row;
  list_.error.clear();
  api_.FetchRun(list_.board.top[static_cast<std::size_t>(row)].id,
                [this, gen](bool ok, const RunRecord& run, const std::string& error) {
                  if (gen != generation_) return;
                  list_.fetching = -1;
                  if (!ok) {
                    list_.error = "The run cannot be watched: " + error;
                    return;
                  }
                  const auto watch = account_.watch;
                  // Close resets list_, but run belongs to the caller of this callback and stays
                  // valid for watch.
                  Close();
                  watch(run);
                });
}

void ServiceWindows::Close() {
  ++generation_;
  open_ = Kind::None;
  signIn_ = {};
  list_ = {};
}

void ServiceWindows::Click(Control control, int row) {
  if (open_ == Kind::None) return;
  // A control that does not belong to the open window is ignored, so a late click cannot act on
  // another window's state.
  switch (control) {
    case Control::DeleteButton:
    case Control::ExportButton:
      if (open_ == Kind::Replays) ClickReplay(control, row);
      break;
    case Control::WatchButton:
      if (open_ == Kind::Replays) ClickReplay(control, row);
      else if (open_ == Kind::Leaderboard) WatchBoardEntry(row);
      break;
    case Control::UserField:
    case Control::TokenField:
      if (open_ == Kind::SignIn) signIn_.focus = control;
      break;
    case Control::SignInButton:
      if (open_ == Kind::SignIn) Submit();
      break;
    case Control::CancelButton:
    case Control::CloseButton:
      Close();
      break;
    case Control::SignOutButton:
      if (open_ == Kind::SignIn) SignOut();
      break;
    case Control::PreviousPage:
      if (list_.page > 0) --list_.page;
      break;
    case Control::NextPage:
      if (open_ != Kind::SignIn) ++list_.page;
      break;
  }
}

void ServiceWindows::Type(std::string_view text, bool erase, bool submit, bool escape, bool tab) {
  if (open_ == Kind::None) return;
  // Tested before busy, so a sign-in under way does not keep the window from closing.
  if (escape) return Close();
  if (open_ != Kind::SignIn) {
    if (submit) Close();
    return;
  }
  if (!signIn_.signedInAs.empty()) {
    if (submit) Close();
    return;
  }
  if (signIn_.busy) return;
  if (tab) {
    signIn_.focus = signIn_.focus == Control::UserField ? Control::TokenField : Control::UserField;
  }
  // Chosen after the tab, so text in the same call goes to the newly focused field. An erase is
  // applied before the text.
  std::string& field = signIn_.focus == Control::TokenField ? signIn_.token : signIn_.user;
  const std::size_t cap = signIn_.focus == Control::TokenField ? Service::kMaxToken : Service::kMaxName;
  if (erase && !field.empty()) {
    // Drop a whole UTF-8 character.
    std::size_t n = field.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(field[n]) & 0xC0) == 0x80) --n;
    // For "é", bytes C3 A9, n starts on the continuation byte A9 and steps back to C3, so both
    // bytes go.
    field.erase(n);
  }
  // Control characters are skipped. The cast matters where char is signed: UTF-8 bytes would be
  // negative and fail the comparison. The cap counts bytes, not characters.
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && field.size() < cap) field.push_back(c);
  if (submit) {
    // Enter in the name field moves on to an empty token field; with a token already typed it
    // submits.
    if (signIn_.focus == Control::UserField && signIn_.token.empty()) signIn_.focus = Control::TokenField;
    else Submit();
  }
}

void ServiceWindows::Submit() {
  if (signIn_.busy || !signIn_.signedInAs.empty()) return;
  if (signIn_.user.empty()) {
    signIn_.error = "Type your user name.";
    signIn_.focus = Control::UserField;
    return;
  }
  if (signIn_.token.empty()) {
    signIn_.error = "Type your game token.";
    signIn_.focus = Control::TokenField;
    return;
  }
  signIn_.busy = true;
  signIn_.error.clear();
  signIn_.notice.clear();
  const int gen = generation_;
  std::string token;
  // The swap empties the field, so the token is gone from the window's state as soon as it is
  // sent. A failed sign-in therefore puts the focus back there for retyping.
  token.swap(signIn_.token);
  api_.SignIn(signIn_.user, token, [this, gen](bool ok, const std::string& message) {
    if (gen != generation_) return;
    signIn_.busy = false;
    if (!ok) {
      signIn_.error = message.empty() ? "The sign-in failed." : message;
      signIn_.focus = Control::TokenField;
      return;
    }
    // On success the message is the account's name, on failure the reason.
    signIn_.signedInAs = message;
    if (account_.signedIn) account_.signedIn(message);
  });
  // EmbeddedApi and RemoteApi have both copied the token by the time SignIn returns, so
  // overwriting the local one does not disturb the request.
  std::fill(token.begin(), token.end(), '\0');
}

}  // namespace zk::service
