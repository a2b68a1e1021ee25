// The service's checks and flows over its storage.
#include "service/core/service.h"

#include <chrono>

#include "service/core/catalogue.h"
#include "service/core/secrets.h"

namespace zk::service {

// Carries out the service's requests over a storage: outside text is checked first, then the
// storage calls run inside Guard, which turns an exception into a kStorageFailed status. Signing
// in hands out a random session token and stores only its digest; Authenticate digests a presented
// token the same way to find the account number that the other requests take. Account 0 stands for
// nobody, or for the shared data store. A posted score is checked and its run replayed before
// anything is written, so the verdict is stored along with it.
long long NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

namespace {
bool ValidUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the number of continuation bytes, -1 when it cannot start a character.
    // For the euro sign, E2 82 AC, 0xE2 >> 4 is 14, so two must follow, each with 10 as its top
    // bits.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Refuses a character cut off by the end of the text: with E2 82 alone, 0 + 2 >= 2 holds. The
    // added 1 keeps a one-byte character at the very end from being refused.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += extra + 1;
  }
  return true;
}
}  // namespace

Service::Service(Storage& storage, ServiceOptions options) : storage_(storage), options_(options) {}

// `what` is a verb phrase that completes "could not ...", in the log line as well as in the
// caller's message. A status returned by the body passes through unchanged; only a std::exception
// is replaced, and its own words go to the log alone.
Status Service::Guard(const char* what, const std::function<Status()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    if (options_.log) options_.log(std::string("could not ") + what + ": " + e.what());
    return Status::Error(ErrorKind::kStorageFailed,
                         std::string("the service could not ") + what + ": its records are unavailable; try again later");
  }
}

Status Service::CheckUserName(const std::string& user) {
  if (user.empty()) return Status::Error(ErrorKind::kInvalidInput, "the user name is empty");
  if (user.size() > kMaxName)
    return Status::Error(ErrorKind::kInvalidInput, "the user name is longer than " + std::to_string(kMaxName) + " characters");
  // The ranges are spelled out, so the locale has no say. Every byte of a longer UTF-8 character
  // falls outside them, which makes the size in bytes the length in characters for an accepted
  // name.
  for (char c : user) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return Status::Error(ErrorKind::kInvalidInput, "a user name may only use letters, digits, '_', '-' and '.'");
  }
  return {};
}

// `what` opens the message, as in "the key is empty". The length is tested before the bytes are
// walked, so an oversized text is refused at once.
Status Service::CheckText(const std::string& what, const std::string& text, std::size_t maxBytes, bool allowEmpty) {
  if (!allowEmpty && text.empty()) return Status::Error(ErrorKind::kInvalidInput, what + " is empty");
  if (text.size() > maxBytes)
    return Status::Error(ErrorKind::kInvalidInput, what + " is longer than " + std::to_string(maxBytes) + " bytes");
  if (!ValidUtf8(text)) return Status::Error(ErrorKind::kInvalidInput, what + " is not valid UTF-8 text");
  // Tab, newline and the zero byte are refused too, so an accepted text is a single line. Without
  // the cast, a platform with signed char would see bytes from 0x80 up as negative and refuse
  // every non-ASCII text.
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20) return Status::Error(ErrorKind::kInvalidInput, what + " holds a control character");
  return {};
}

Status Service::SignIn(const std::string& user, const std::string& token, SignedIn& out,
                       const std::function<bool()>& mayRegister) {
  if (Status s = CheckUserName(user); !s) return s;
  // bcrypt uses no more than 72 bytes of its input, so with a longer token the rest would not
  // count. The size here is in bytes.
  if (token.size() < kMinToken || token.size() > kMaxToken)
    return Status::Error(ErrorKind::kInvalidInput, "the game token must be " + std::to_string(kMinToken) + " to " +
                                  std::to_string(kMaxToken) + " characters long");
  if (token.find('\0') != std::string::npos) return Status::Error(ErrorKind::kInvalidInput, "the game token holds a zero byte");
  return Guard("sign in", [&]() -> Status {
    std::optional<AccountRecord> account = storage_.FindAccount(user);
    bool created = false;
    if (!account) {
      // Asked only once the name is known to be free, and before the hash, which is slow by
      // design; a refused caller costs no hashing.
      if (mayRegister && !mayRegister())
        return Status::Error(ErrorKind::kTooManyRequests, "too many new accounts from this address; try again later");
      const std::string hash = HashToken(token, options_.bcryptCost);
      if (hash.empty()) return Status::Error(ErrorKind::kStorageFailed, "the game token could not be hashed");
      // 0 means that another sign-in took the name after the look-up above. `created` then stays
      // false and the token is compared with the hash that sign-in stored.
      if (storage_.CreateAccount(user, hash) != 0) created = true;
      account = storage_.FindAccount(user);  // also when another sign-in registered it meanwhile
      if (!account) return Status::Error(ErrorKind::kStorageFailed, "the new account could not be read back");
    }
    // New and existing accounts both pass here. After a race for one name, the loser gets in only
    // if it brought the same token as the winner.
    if (!TokenMatches(token, account->tokenHash)) return Status::Error(ErrorKind::kNotSignedIn, "wrong user name or game token");
    const std::string session = NewSessionToken();
    // The storage gets the digest, while the token itself goes only into `out`. That is filled
    // last, so a throw on the way leaves it untouched.
    storage_.AddSession(Digest(session), account->id, NowSeconds() + options_.sessionSeconds);
    out = {account->id, account->name, session, created};
    return {};
  });
}

Status Service::Authenticate(const std::string& session, long long& account, std::string& user) {
  if (session.empty()) return Status::Error(ErrorKind::kNotSignedIn, "not signed in");
  // A session token is 32 bytes in hex, 64 characters, so a real one fits well within the limit; a
  // longer text is refused without being hashed.
  if (session.size() > 128) return Status::Error(ErrorKind::kNotSignedIn, "the session is not valid");
  return Guard("check the session", [&]() -> Status {
    // The session and its account in one look-up: a session's account is never taken away
    // while the session stands (the sessions refer to it).
    std::optional<AccountRecord> a = storage_.SessionHolder(Digest(session), NowSeconds());
    if (!a) return Status::Error(ErrorKind::kNotSignedIn, "the session is not valid or has expired; sign in again");
    account = a->id;
    user = a->name;
    return {};
  });
}

Status Service::SignOut(const std::string& session) {
  return Guard("sign out", [&]() -> Status {
    // Nothing tells whether the session existed, so signing out twice succeeds both times.
    storage_.RemoveSession(Digest(session));
    return {};
  });
}

Status Service::UnlockTrophy(long long account, int trophyId, bool& isNew) {
  if (!FindTrophy(trophyId)) return Status::Error(ErrorKind::kNotFound, "there is no trophy with id " + std::to_string(trophyId));
  return Guard("unlock the trophy", [&]() -> Status {
    isNew = storage_.UnlockTrophy(account, trophyId, NowSeconds());
    return {};
  });
}

Status Service::Trophies(long long account, std::vector<TrophyState>& out) {
  return Guard("list the trophies", [&]() -> Status {
    std::vector<std::pair<int, long long>> held;
    if (account != 0) held = storage_.Trophies(account);
    out.clear();
    // The catalogue leads, not the stored rows: a trophy not held is listed as locked with time 0,
    // and a stored id that the catalogue lacks is left out.
    for (const CatalogueEntry& e : Catalogue()) {
      TrophyState t{e.id, e.key, e.title, e.description, false, 0};
      for (const auto& [id, at] : held)
        if (id == e.id) t.unlocked = true, t.at = at;
      out.push_back(std::move(t));
    }
    return {};
  });
}

RunCheck Service::CheckRun(const RunRecord& run) {
  if (run.input.size() > kMaxRunInput)
    return {RunVerdict::kRunTooLong, "its input is over " + std::to_string(kMaxRunInput / 1024 / 1024) + " MiB"};
  if (run.input.empty()) return {RunVerdict::kMalformedRun, "its input is empty"};
  if (!ValidUtf8(run.input)) return {RunVerdict::kMalformedRun, "its input is not valid UTF-8 text"};
  for (char c : run.input) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Line breaks and tabs pass here, unlike in CheckText, because the input is a script of
    // several lines.
    if (u < 0x20 && c != '\n' && c != '\r' && c != '\t') return {RunVerdict::kMalformedRun, "its input holds a control character"};
  }
  if (Status s = CheckText("its scene", run.scene, kMaxRunScene, false); !s) return {RunVerdict::kMalformedRun, s.message};
  if (Status s = CheckText("its version", run.version, kMaxRunVersion, false); !s)
    return {RunVerdict::kMalformedRun, s.message};
  return {RunVerdict::kVerified, {}};
}

Status Service::AddScore(long long account, const ScoreEntry& score, ScoreRecord& best, PostedScore* posted) {
  if (score.table != kMainTable)
    return Status::Error(ErrorKind::kNotFound, "there is no score table " + std::to_string(score.table));
  if (Status s = CheckText("the display text", score.display, kMaxDisplay, false); !s) return s;
  if (Status s = CheckText("the extra text", score.extra, kMaxExtra, true); !s) return s;
  // The replay comes first, outside the storage: the score is kept with its verdict.
  ScoreEntry kept = score;
  // A problem with the run never refuses the score; it only sets the verdict. The branches below
  // run from no run, through a run that fails the text checks and a service without a verifier, to
  // the replay itself. Where there is no verifier, the run is still kept with the unverified
  // score.
  RunCheck check;
  if (!score.run) {
    check = {RunVerdict::kNoRun, {}};
  } else if (check = CheckRun(*score.run); check.verdict != RunVerdict::kVerified) {
    kept.run.reset();  // a run that cannot be kept as text is not kept
  } else if (!options_.verifier) {
    check = {RunVerdict::kNoRun, "this service replays no runs"};
  } else {
    check = options_.verifier->Verify(score);
  }
  const bool verified = check.verdict == RunVerdict::kVerified;
  return Guard("add the score", [&]() -> Status {
    const long long id = storage_.AddScore(account, kept, NowSeconds(), verified);
    // Reads the board of all scores, where the score just added has either become the entry or
    // lost to an older one. Posting 300 after 500 therefore returns the 500.
    std::optional<ScoreRecord> b = storage_.BestOf(score.table, account, false);
    if (!b) return Status::Error(ErrorKind::kStorageFailed, "the score was not kept");
    best = *b;
    if (posted) *posted = {id, check.verdict, ReasonOf(check)};
    return {};
  });
}

Status Service::Board(int table, int limit, long long account, Leaderboard& out, bool all) {
  if (table != kMainTable) return Status::Error(ErrorKind::kNotFound, "there is no score table " + std::to_string(table));
  if (limit < 1 || limit > kMaxLimit)
    return Status::Error(ErrorKind::kInvalidInput, "the limit must be between 1 and " + std::to_string(kMaxLimit));
  return Guard("read the leaderboard", [&]() -> Status {
    out.top = storage_.Top(table, limit, !all);
    // Cleared first because `out` may come from an earlier call; `own` means something only when
    // this is true.
    out.hasOwn = false;
    if (account != 0) {
      if (std::optional<ScoreRecord> own = storage_.BestOf(table, account, !all)) {
        out.hasOwn = true;
        out.own = *own;
      }
    }
    return {};
  });
}

Status Service::FindRun(long long scoreId, long long callerAccount, RunRecord& run, ScoreRecord& score) {
  // One answer serves both a missing run and one the caller may not see, so the reply does not
  // reveal that an unverified run exists.
  const Status none = Status::Error(ErrorKind::kNotFound, "there is no run for score " + std::to_string(scoreId));
  if (scoreId <= 0) return none;
  return Guard("read the run", [&]() -> Status {
    long long owner = 0;
    // Filled apart from the caller's `score`, so a refusal hands over nothing of the row that was
    // read.
    ScoreRecord found;
    std::optional<RunRecord> r = storage_.FindRun(scoreId, found, owner);
    // An unverified run is its owner's alone: to anyone else it is not there.
    if (!r || (!found.verified && (callerAccount == 0 || callerAccount != owner))) return none;
    run = std::move(*r);
    score = std::move(found);
    return {};
  });
}

Status Service::SetData(long long account, const std::string& key, const std::string& value, bool global) {
  if (Status s = CheckText("the key", key, kMaxKey, false); !s) return s;
  if (Status s = CheckText("the value", value, kMaxValue, true); !s) return s;
  return Guard("store the data", [&]() -> Status {
    // Account 0 holds the shared store. It cannot clash with a player's own data, since
    // CreateAccount uses 0 to say that no account was made.
    storage_.SetData(global ? 0 : account, key, value);
    return {};
  });
}

Status Service::GetData(long long account, const std::string& key, bool global, std::string& value) {
  if (Status s = CheckText("the key", key, kMaxKey, false); !s) return s;
  return Guard("read the data", [&]() -> Status {
    std::optional<std::string> v = storage_.GetData(global ? 0 : account, key);
    if (!v) return Status::Error(ErrorKind::kNotFound, "nothing is stored under that key");
    value = *v;
    return {};
  });
}

}  // namespace zk::service
