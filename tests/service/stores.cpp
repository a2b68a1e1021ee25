/*
 * Gives a test one way to use either database. The constructor settles an address, a file path or
 * a newly made cluster database, and Open and Query both work from it, so records written through
 * an opened store can be checked with plain SQL. NeedStore belongs before the test body, where it
 * turns a missing cluster into a skip or a failure.
 */
#include "tests/service/stores.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "service/core/pg_storage.h"
#include "service/core/sqlite_storage.h"

namespace zk::test {

const char* StoreName(Store store) { return store == Store::kSqlite ? "Sqlite" : "Postgres"; }

StoreUnderTest::StoreUnderTest(Store store, const TempDir& dir, const std::string& file) : store_(store) {
  if (store == Store::kSqlite) {
    address_ = dir.File(file);
    return;
  }
  cluster_ = PostgresCluster::Get();
  // With no cluster the address stays empty and Available() is false; Open and Query each handle
  // that case themselves.
  if (cluster_) address_ = cluster_->NewDatabase();
}

std::unique_ptr<service::Storage> StoreUnderTest::Open() const {
  if (store_ == Store::kPostgres && cluster_) return std::make_unique<service::PgStorage>(address_, 2);
  // Without a cluster the test is skipped; an in-memory store keeps its fixture whole meanwhile.
  return std::make_unique<service::SqliteStorage>(store_ == Store::kSqlite ? address_ : ":memory:");
}

std::string StoreUnderTest::Query(const std::string& sql) const {
  if (store_ == Store::kPostgres) return cluster_ ? cluster_->Query(address_, sql) : std::string();
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open(address_.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    // A failed prepare, no row or a NULL first column all leave the result empty. Finalizing the
    // null statement of a failed prepare does nothing.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW &&
        sqlite3_column_text(q, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return out;
}

void NeedStore(const StoreUnderTest& store) {
  if (store.Available()) return;
  // Both macros return from this function only, so the calling SetUp runs on and may still call
  // Open.
  if (!PostgresCluster::Installed()) GTEST_SKIP() << store.Why();
  FAIL() << store.Why();
}

}  // namespace zk::test
