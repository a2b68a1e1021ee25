// The stores the service's tests run on: an SQLite file in a temporary folder, or a fresh
// database of the throw-away PostgreSQL cluster; opened, and queried by the store's own means.
#pragma once

#include <memory>
#include <string>

#include "service/core/storage.h"
#include "tests/service/postgres_cluster.h"
#include "tests/service/service_helpers.h"

namespace zk::test {

enum class Store { kSqlite, kPostgres };
const char* StoreName(Store store);

class StoreUnderTest {
 public:
  // A fresh store of that kind, its files (for SQLite) in `dir`.
  StoreUnderTest(Store store, const TempDir& dir, const std::string& file = "service.db");
  // False, with the reason in Why(), when the store cannot be had.
  bool Available() const { return store_ == Store::kSqlite || cluster_ != nullptr; }
  static const std::string& Why() { return PostgresCluster::Why(); }
  // What zarnik-service's --db takes.
  const std::string& Address() const { return address_; }
  // A new connection to the same records.
  std::unique_ptr<service::Storage> Open() const;
  // The first column of the first row of `sql`, or empty.
  std::string Query(const std::string& sql) const;
  Store Kind() const { return store_; }

 private:
  Store store_;
  PostgresCluster* cluster_ = nullptr;
  std::string address_;
};

// In a fixture's SetUp: the test is skipped when PostgreSQL is not installed (saying so), and
// fails when it is but its cluster would not start.
void NeedStore(const StoreUnderTest& store);

}  // namespace zk::test
