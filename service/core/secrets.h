// Secrets of the service: game tokens kept only as bcrypt hashes, session tokens drawn from the
// system's random source and kept only as digests.
#pragma once

#include <string>

namespace zk::service {

// A bcrypt hash of the token ("$2b$" with the given cost); empty when hashing failed.
std::string HashToken(const std::string& token, int cost);
// True when the token matches the hash (compared in constant time).
bool TokenMatches(const std::string& token, const std::string& hash);
// A new session token: 32 random bytes in hex. Throws when the random source fails.
std::string NewSessionToken();
// The hex SHA-256 digest under which a session token is kept.
std::string Digest(const std::string& text);

}  // namespace zk::service
