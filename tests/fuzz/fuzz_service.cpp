// Fuzz target: the online service's operations as a client may drive them, from a JSON list of
// calls ({"op": "signin", "user": ..., "token": ...}, "unlock", "score", "board", "set", "get"),
// on a fresh in-memory database. Whatever arrives, the service answers with a status and the
// database stays readable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/core/service.h"
#include "service/core/sqlite_storage.h"
#include "tests/fuzz/max_length.h"

namespace {

std::string Text(const nlohmann::json& call, const char* key) {
  const auto it = call.find(key);
  return it != call.end() && it->is_string() ? it->get<std::string>() : std::string();
}
long long Number(const nlohmann::json& call, const char* key) {
  const auto it = call.find(key);
  if (it == call.end() || !it->is_number_integer()) return 0;
  return it->is_number_unsigned() ? static_cast<long long>(it->get<std::uint64_t>() & 0x7fffffff) : it->get<long long>();
}
bool Flag(const nlohmann::json& call, const char* key) {
  const auto it = call.find(key);
  return it != call.end() && it->is_boolean() && it->get<bool>();
}
int Int(const nlohmann::json& call, const char* key) {
  const long long v = Number(call, key);
  return v < -2147483647 ? -2147483647 : v > 2147483647 ? 2147483647 : static_cast<int>(v);
}

}  // namespace

// Up to 64 calls, each with its texts.
extern "C" std::size_t ZarnikFuzzMaxLength() { return 64 * 1024; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json calls = nlohmann::json::parse(data, data + size, nullptr, false);
  if (!calls.is_array() || calls.size() > 64) return 0;
  zk::service::SqliteStorage storage(":memory:");
  zk::service::ServiceOptions options;
  options.bcryptCost = 4;  // the cheapest cost: the fuzzer is after the logic, not the hash
  zk::service::Service service(storage, options);
  long long account = 0;
  for (const auto& call : calls) {
    if (!call.is_object()) continue;
    const std::string op = Text(call, "op");
    if (op == "signin") {
      zk::service::SignedIn in;
      if (service.SignIn(Text(call, "user"), Text(call, "token"), in)) {
        std::string user;
        service.Authenticate(in.session, account, user);
      }
    } else if (op == "unlock") {
      bool isNew = false;
      service.UnlockTrophy(account, Int(call, "id"), isNew);
    } else if (op == "score") {
      zk::service::ScoreRecord best;
      service.AddScore(account, {Int(call, "table"), Int(call, "value"), Text(call, "display"), Text(call, "extra")}, best);
    } else if (op == "board") {
      zk::service::Leaderboard board;
      service.Board(Int(call, "table"), Int(call, "limit"), account, board);
    } else if (op == "set") {
      service.SetData(account, Text(call, "key"), Text(call, "value"), Flag(call, "global"));
    } else if (op == "get") {
      std::string value;
      service.GetData(account, Text(call, "key"), Flag(call, "global"), value);
    }
  }
  std::vector<zk::service::TrophyState> trophies;
  if (!service.Trophies(account, trophies) || trophies.size() != 19) __builtin_trap();
  return 0;
}
