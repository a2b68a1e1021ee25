// The service's logic on each of its stores (an SQLite file, a PostgreSQL database): accounts
// and tokens, trophies, the score table, the data store, refused input that leaves nothing
// behind, and the schema's migrations.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "service/core/catalogue.h"
#include "service/core/secrets.h"
#include "service/core/service.h"
#include "service/core/sqlite_storage.h"
#include "tests/service/service_helpers.h"
#include "tests/service/stores.h"
#include "vocabulary/trophies.h"

namespace zk::service {
namespace {

using test::Store;

class ServiceCore : public ::testing::TestWithParam<Store> {
 protected:
  test::TempDir dir;
  test::StoreUnderTest records{GetParam(), dir, "s.db"};
  std::unique_ptr<Storage> store = records.Open();
  Storage& storage = *store;
  Service service{storage, {.bcryptCost = 4}};

  void SetUp() override {
    test::NeedStore(records);
  }
  std::unique_ptr<Storage> Open() { return records.Open(); }
  std::string Query(const std::string& sql) { return records.Query(sql); }

  SignedIn SignInOk(const std::string& user, const std::string& token = "token-1") {
    SignedIn out;
    EXPECT_TRUE(service.SignIn(user, token, out)) << user;
    return out;
  }
};

TEST_P(ServiceCore, TheCatalogueIsTheGamesNineteenTrophies) {
  ASSERT_EQ(Catalogue().size(), trophies::kTable.size());
  for (std::size_t i = 0; i < Catalogue().size(); ++i) {
    EXPECT_EQ(Catalogue()[i].id, trophies::kTable[i].serviceId);
    EXPECT_STREQ(Catalogue()[i].key, trophies::kTable[i].key);
    EXPECT_STRNE(Catalogue()[i].description, "") << Catalogue()[i].key;
  }
  EXPECT_NE(FindTrophy(111199), nullptr);
  EXPECT_EQ(FindTrophy(109956), nullptr);
  if (auto* file = dynamic_cast<SqliteStorage*>(&storage)) {
    EXPECT_EQ(file->JournalMode(), "wal");
  }
}

TEST_P(ServiceCore, FirstSignInRegistersTheNameAndLaterOnesCheckTheToken) {
  const SignedIn first = SignInOk("alice", "s3cret-token");
  EXPECT_TRUE(first.created);
  EXPECT_EQ(first.session.size(), 64u);

  SignedIn again;
  EXPECT_EQ(service.SignIn("ALICE", "s3cret-token", again).kind, ErrorKind::kNone) << "names are one account whatever the case";
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.account, first.account);
  EXPECT_EQ(again.user, "alice");
  EXPECT_NE(again.session, first.session);

  SignedIn wrong;
  const Status s = service.SignIn("alice", "not-the-token", wrong);
  EXPECT_EQ(s.kind, ErrorKind::kNotSignedIn);
  EXPECT_EQ(s.message, "wrong user name or game token");

  long long account = 0;
  std::string user;
  EXPECT_TRUE(service.Authenticate(first.session, account, user));
  EXPECT_EQ(account, first.account);
  EXPECT_EQ(service.Authenticate("f00d", account, user).kind, ErrorKind::kNotSignedIn);
  EXPECT_TRUE(service.SignOut(first.session));
  EXPECT_EQ(service.Authenticate(first.session, account, user).kind, ErrorKind::kNotSignedIn);
  EXPECT_TRUE(service.Authenticate(again.session, account, user)) << "the other session stays";
}

TEST_P(ServiceCore, NoTokenIsKeptInTheClear) {
  const SignedIn s = SignInOk("bob", "PlainTokenText");
  const std::optional<AccountRecord> a = storage.FindAccount("bob");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->tokenHash.rfind("$2b$04$", 0), 0u);
  EXPECT_TRUE(TokenMatches("PlainTokenText", a->tokenHash));
  EXPECT_FALSE(TokenMatches("PlainTokenTexT", a->tokenHash));
  // Neither the game token nor the session token is anywhere in the database's files.
  for (const char* file : {"s.db", "s.db-wal"}) {
    std::ifstream in(dir.File(file), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find("PlainTokenText"), std::string::npos) << file;
    EXPECT_EQ(bytes.find(s.session), std::string::npos) << file;
  }
}

TEST_P(ServiceCore, TrophiesUnlockOnceAndUnknownIdsAreRefused) {
  const SignedIn s = SignInOk("carol");
  bool isNew = false;
  ASSERT_TRUE(service.UnlockTrophy(s.account, 109967, isNew));
  EXPECT_TRUE(isNew);
  ASSERT_TRUE(service.UnlockTrophy(s.account, 109967, isNew));
  EXPECT_FALSE(isNew) << "a second unlock succeeds and changes nothing";
  const Status unknown = service.UnlockTrophy(s.account, 42, isNew);
  EXPECT_EQ(unknown.kind, ErrorKind::kNotFound);
  EXPECT_EQ(unknown.message, "there is no trophy with id 42");

  std::vector<TrophyState> list;
  ASSERT_TRUE(service.Trophies(s.account, list));
  ASSERT_EQ(list.size(), 19u);
  int unlocked = 0;
  for (const TrophyState& t : list) unlocked += t.unlocked;
  EXPECT_EQ(unlocked, 1);
  EXPECT_EQ(list[10].key, "BareHands");
  EXPECT_TRUE(list[10].unlocked);
  EXPECT_EQ(storage.Trophies(s.account).size(), 1u);
}

TEST_P(ServiceCore, TheLeaderboardRanksEachPlayersBest) {
  const SignedIn a = SignInOk("ann"), b = SignInOk("ben"), c = SignInOk("cid");
  ScoreRecord best;
  ASSERT_TRUE(service.AddScore(a.account, ScoreEntry{0, 500, "500", "Cheating? No."}, best));
  ASSERT_TRUE(service.AddScore(b.account, ScoreEntry{0, 900, "900", "Cheating? No."}, best));
  ASSERT_TRUE(service.AddScore(a.account, ScoreEntry{0, 300, "300", "Cheating? Yes."}, best));
  EXPECT_EQ(best.value, 500) << "a lower score does not replace the best";
  EXPECT_EQ(best.rank, 2);
  ASSERT_TRUE(service.AddScore(c.account, ScoreEntry{0, -20, "-20", ""}, best));
  ASSERT_TRUE(service.AddScore(c.account, ScoreEntry{0, 500, "500", "tie"}, best));
  EXPECT_EQ(best.rank, 3) << "a tie goes to the earlier score";
  EXPECT_EQ(storage.ScoreCount(0, a.account), 2);

  // The whole board: none of these came with a run to verify.
  Leaderboard board;
  ASSERT_TRUE(service.Board(0, 10, c.account, board, true));
  ASSERT_EQ(board.top.size(), 3u);
  EXPECT_EQ(board.top[0].user, "ben");
  EXPECT_EQ(board.top[1].user, "ann");
  EXPECT_EQ(board.top[1].extra, "Cheating? No.");
  EXPECT_EQ(board.top[2].user, "cid");
  EXPECT_TRUE(board.hasOwn);
  EXPECT_EQ(board.own.rank, 3);
  ASSERT_TRUE(service.Board(0, 1, 0, board, true));
  EXPECT_EQ(board.top.size(), 1u);
  EXPECT_FALSE(board.hasOwn);

  EXPECT_EQ(service.AddScore(a.account, ScoreEntry{1, 5, "5", ""}, best).kind, ErrorKind::kNotFound);
  EXPECT_EQ(service.Board(0, 0, 0, board).kind, ErrorKind::kInvalidInput);
  EXPECT_EQ(service.Board(0, 101, 0, board).kind, ErrorKind::kInvalidInput);
}

TEST_P(ServiceCore, TheDataStoreKeepsGlobalAndPerPlayerValuesApart) {
  const SignedIn a = SignInOk("tester1"), b = SignInOk("tester2");
  ASSERT_TRUE(service.SetData(a.account, "Area_51_Tester", "tester1", true));
  ASSERT_TRUE(service.SetData(b.account, "Area_51_Tester", "tester2", true));
  ASSERT_TRUE(service.SetData(a.account, "note", "mine", false));
  std::string v;
  ASSERT_TRUE(service.GetData(a.account, "Area_51_Tester", true, v));
  EXPECT_EQ(v, "tester2") << "the key holds the last registered tester";
  ASSERT_TRUE(service.GetData(a.account, "note", false, v));
  EXPECT_EQ(v, "mine");
  EXPECT_EQ(service.GetData(b.account, "note", false, v).kind, ErrorKind::kNotFound);
}

// Each refused input names its fault and stores nothing.
TEST_P(ServiceCore, BadInputIsRefusedWithAClearMessage) {
  struct Case {
    std::string user, token, message;
  };
  const std::vector<Case> cases = {
      {"", "token", "the user name is empty"},
      {"robert'); DROP TABLE accounts;--", "token", "a user name may only use letters, digits, '_', '-' and '.'"},
      {"a\"b", "token", "a user name may only use letters, digits, '_', '-' and '.'"},
      {std::string(33, 'x'), "token", "the user name is longer than 32 characters"},
      {"dave", "abc", "the game token must be 4 to 72 characters long"},
      {"dave", std::string(73, 't'), "the game token must be 4 to 72 characters long"},
      {"dave", std::string("to\0ken", 6), "the game token holds a zero byte"},
  };
  for (const Case& c : cases) {
    SignedIn out;
    const Status s = service.SignIn(c.user, c.token, out);
    EXPECT_EQ(s.kind, ErrorKind::kInvalidInput) << c.user;
    EXPECT_EQ(s.message, c.message) << c.user;
    EXPECT_FALSE(storage.FindAccount(c.user)) << c.user;
  }
  EXPECT_FALSE(storage.FindAccount("dave"));

  const SignedIn e = SignInOk("erin");
  ScoreRecord best;
  EXPECT_EQ(service.AddScore(e.account, ScoreEntry{0, 1, "", ""}, best).message, "the display text is empty");
  EXPECT_EQ(service.AddScore(e.account, ScoreEntry{0, 1, std::string(65, '9'), ""}, best).message,
            "the display text is longer than 64 bytes");
  EXPECT_EQ(service.AddScore(e.account, ScoreEntry{0, 1, "1", "line\nbreak"}, best).message,
            "the extra text holds a control character");
  EXPECT_EQ(service.AddScore(e.account, ScoreEntry{0, 1, "1", "\xff\xfe"}, best).message, "the extra text is not valid UTF-8 text");
  EXPECT_EQ(storage.ScoreCount(0, e.account), 0);
  EXPECT_EQ(service.SetData(e.account, "", "v", true).message, "the key is empty");
  EXPECT_EQ(service.SetData(e.account, "k", std::string(1025, 'v'), true).message,
            "the value is longer than 1024 bytes");
  EXPECT_FALSE(storage.GetData(0, "k"));

  // Quotes and other SQL characters in stored texts are kept as they are.
  ASSERT_TRUE(service.SetData(e.account, "x'; DELETE FROM data;--", "it's \"fine\"", true));
  std::string v;
  ASSERT_TRUE(service.GetData(e.account, "x'; DELETE FROM data;--", true, v));
  EXPECT_EQ(v, "it's \"fine\"");
}

TEST_P(ServiceCore, ExpiredSessionsAreRefusedAndClearedAtTheNextSignIn) {
  const SignedIn s = SignInOk("gus");
  storage.AddSession(Digest("old-session"), s.account, NowSeconds() - 10);
  long long account = 0;
  std::string user;
  EXPECT_EQ(service.Authenticate("old-session", account, user).kind, ErrorKind::kNotSignedIn);
  auto sessions = [&] { return std::atoi(Query("SELECT COUNT(*) FROM sessions").c_str()); };
  EXPECT_EQ(sessions(), 2);
  SignInOk("gus");
  EXPECT_EQ(sessions(), 2) << "the expired one went, the new one came";
  EXPECT_TRUE(service.Authenticate(s.session, account, user));
}

TEST_P(ServiceCore, RecordsOutliveTheConnection) {
  const SignedIn s = SignInOk("frank");
  bool isNew = false;
  ScoreRecord best;
  ASSERT_TRUE(service.UnlockTrophy(s.account, 111199, isNew));
  ASSERT_TRUE(service.AddScore(s.account, ScoreEntry{0, 77, "77", "Cheating? No."}, best));
  std::unique_ptr<Storage> again_ = Open();
  Storage& reopened = *again_;
  Service again(reopened, {.bcryptCost = 4});
  long long account = 0;
  std::string user;
  ASSERT_TRUE(again.Authenticate(s.session, account, user));
  EXPECT_EQ(user, "frank");
  EXPECT_EQ(reopened.Trophies(account).size(), 1u);
  ASSERT_TRUE(reopened.BestOf(0, account, false));
  EXPECT_EQ(reopened.BestOf(0, account, false)->value, 77);
}

// The schema is brought up to date once, whoever opens the store first, also when several
// open it at the same moment; a store made before versions were kept is brought up too.
TEST_P(ServiceCore, TheSchemaIsMigratedOnceUnderALock) {
  const test::StoreUnderTest fresh(GetParam(), dir, "fresh.db");
  std::vector<std::unique_ptr<Storage>> opened(6);
  std::vector<std::thread> openers;
  std::atomic<int> failures{0};
  for (auto& o : opened)
    openers.emplace_back([&] {
      try {
        o = fresh.Open();
      } catch (const StorageError&) {
        ++failures;
      }
    });
  for (std::thread& t : openers) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(fresh.Query("SELECT COUNT(*) FROM schema_version"), std::to_string(kSchemaVersion));
  for (const auto& o : opened) {
    ASSERT_TRUE(o);
    EXPECT_EQ(o->SchemaVersion(), kSchemaVersion);
  }
  // Records made through one opener are seen by the others.
  ASSERT_NE(opened[0]->CreateAccount("early", "hash"), 0);
  EXPECT_TRUE(opened[5]->FindAccount("EARLY"));
}

TEST(SchemaVersions, AFileMadeBeforeVersionsIsBroughtUpToDateKeepingItsRecords) {
  test::TempDir dir;
  const std::string path = dir.File("old.db");
  {
    // The schema as the first service made it, with one player.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE accounts (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                           " token_hash TEXT NOT NULL, created_at INTEGER NOT NULL);"
                           "INSERT INTO accounts (name, token_hash, created_at) VALUES ('veteran', 'x', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  SqliteStorage storage(path);
  EXPECT_EQ(storage.SchemaVersion(), kSchemaVersion);
  EXPECT_TRUE(storage.FindAccount("veteran"));
  EXPECT_TRUE(storage.SpendBudget("k", 1, 1)) << "the budgets' table came with the migration";
  EXPECT_FALSE(storage.SpendBudget("k", 1e-9, 1)) << "a bucket of one is spent by one";
}

INSTANTIATE_TEST_SUITE_P(Stores, ServiceCore, ::testing::Values(Store::kSqlite, Store::kPostgres),
                         [](const auto& info) { return test::StoreName(info.param); });

}  // namespace
}  // namespace zk::service

namespace zk::service {
namespace {

// A storage whose database has stopped answering, with the library's own words.
class LockedStorage : public SqliteStorage {
 public:
  using SqliteStorage::SqliteStorage;
  long long AddScore(long long, const ScoreEntry&, long long, bool) override { throw StorageError("database is locked"); }
  std::vector<ScoreRecord> Top(int, int, bool) override { throw StorageError("database is locked"); }
  void SetData(long long, const std::string&, const std::string&) override { throw StorageError("database is locked"); }
};

// The player is told what could not be done; the database's own words go to the operator's log.
TEST(ServiceFailures, SayWhatFailedAndKeepTheDatabasesWordsForTheLog) {
  LockedStorage storage(":memory:");
  std::vector<std::string> logged;
  Service service(storage, {.bcryptCost = 4, .log = [&](const std::string& line) { logged.push_back(line); }});
  SignedIn in;
  ASSERT_TRUE(service.SignIn("sam", "token-1", in));
  ScoreRecord best;
  Leaderboard board;
  struct Case {
    std::string what;
    Status status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"score", service.AddScore(in.account, {0, 5, "5", ""}, best),
       "the service could not add the score: its records are unavailable; try again later"},
      {"board", service.Board(0, 10, 0, board),
       "the service could not read the leaderboard: its records are unavailable; try again later"},
      {"data", service.SetData(in.account, "k", "v", false),
       "the service could not store the data: its records are unavailable; try again later"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.status.kind, ErrorKind::kStorageFailed);
    EXPECT_EQ(c.status.message, c.message);
  }
  ASSERT_EQ(logged.size(), cases.size());
  EXPECT_EQ(logged[0], "could not add the score: database is locked");
}

}  // namespace
}  // namespace zk::service
