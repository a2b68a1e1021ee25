#include "backends/web/web_hasher.h"

#include <cstdlib>

#include <emscripten/emscripten.h>

namespace zk::web {
namespace {

// The page loads bcryptjs as a script of its own; it is found under the global name it gives
// itself. Returns a malloc'd text, or null.
EM_JS(char*, zk_bcrypt_2a, (const char* password, const char* salt), {
  const lib = (typeof dcodeIO !== 'undefined' && dcodeIO.bcrypt) || (typeof bcrypt !== 'undefined' && bcrypt) || null;
  if (!lib) {
    console.warn('bcrypt: the page has no bcryptjs');
    return 0;
  }
  let hash;
  try {
    hash = lib.hashSync(UTF8ToString(password), UTF8ToString(salt));
  } catch (e) {
    console.warn('bcrypt: ' + e);
    return 0;
  }
  const size = lengthBytesUTF8(hash) + 1;
  const out = _malloc(size);
  stringToUTF8(hash, out, size);
  return out;
});

bool ValidSalt(const std::string& salt) {
  // "$2a$", two cost digits from 04 to 31, "$", then 22 characters of bcrypt's alphabet.
  if (salt.size() < 29 || salt.compare(0, 4, "$2a$") != 0 || salt[6] != '$') return false;
  if (salt[4] < '0' || salt[4] > '9' || salt[5] < '0' || salt[5] > '9') return false;
  const int cost = (salt[4] - '0') * 10 + (salt[5] - '0');
  if (cost < 4 || cost > 31) return false;
  for (std::size_t i = 7; i < 29; ++i) {
    const char c = salt[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '/'))
      return false;
  }
  return true;
}

}  // namespace

std::string WebHasher::Hash2a(const std::string& password, const std::string& salt) {
  if (!ValidSalt(salt)) return {};
  char* hash = zk_bcrypt_2a(password.c_str(), salt.c_str());
  if (hash == nullptr) return {};
  std::string out(hash);
  std::free(hash);
  return out;
}

}  // namespace zk::web
