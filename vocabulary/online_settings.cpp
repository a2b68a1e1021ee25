// The form of the online settings.
#include "vocabulary/online_settings.h"

#include <cstring>

namespace zk::online {

namespace {
// Checks the form of the configured online settings and collects readable problem lines, without
// contacting any server. CheckSettings fetches values through a lambda that also reports missing
// ones, then applies the rule for each kind: address, salt, token or e-mail. Plain is the shared
// base rule under addresses, token and e-mail.
constexpr const char* kBcryptAlphabet = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Accepts only bytes 0x21 to 0x7E, and refuses an empty string.
bool Plain(const std::string& s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c >= 0x7F) return false;
  return !s.empty();
}

// Returns the first rule broken, or an empty string for a sound salt. The length is tested first,
// so the later steps can rely on 29 characters.
std::string SaltProblem(const std::string& salt) {
  if (salt.size() != 29 || salt.compare(0, 7, "$2a$10$") != 0)
    return "must be \"$2a$10$\" followed by 22 characters (29 in all)";
  for (std::size_t i = 7; i < salt.size(); ++i)
    if (!std::strchr(kBcryptAlphabet, salt[i]))
      return "may only use . / A-Z a-z 0-9 after \"$2a$10$\"";
  // The last character carries only two bits of the salt: any other would come back changed in
  // the hash, which then no longer begins with the configured salt.
  if (!std::strchr(".Oeu", salt.back())) return "must end in one of . O e u";
  return {};
}
}  // namespace

bool IsWebAddress(const std::string& address, bool httpsOnly) {
  if (!Plain(address)) return false;
  std::size_t hostStart = 0;
  if (address.rfind("https://", 0) == 0) {
    hostStart = 8;
  } else if (!httpsOnly && address.rfind("http://", 0) == 0) {
    hostStart = 7;
  } else {
    return false;
  }
  return address.size() > hostStart && address[hostStart] != '/' && address[hostStart] != ':';
}

std::vector<std::string> CheckSettings(const std::map<std::string, std::string>& settings, bool requireAll) {
  std::vector<std::string> problems;
  // Returns nullptr for a missing or empty setting, so the form checks are skipped and it gets at
  // most one line.
  auto value = [&](const char* name) -> const std::string* {
    auto it = settings.find(name);
    if (it == settings.end() || it->second.empty()) {
      if (requireAll) problems.push_back(std::string(name) + ": is not set");
      return nullptr;
    }
    return &it->second;
  };
  auto address = [&](const char* name, bool httpsOnly) {
    if (const std::string* v = value(name); v && !IsWebAddress(*v, httpsOnly))
      problems.push_back(std::string(name) + ": must be an " + (httpsOnly ? "https" : "http or https") +
                         " address (\"" + (httpsOnly ? "https" : "http") + "://host/...\")");
  };
  address(kAwardServer, true);
  if (const std::string* salt = value(kAwardSalt)) {
    const std::string why = SaltProblem(*salt);
    if (!why.empty()) problems.push_back(std::string(kAwardSalt) + ": " + why);
  }
  if (const std::string* token = value(kAwardFormToken); token && (token->size() != 72 || !Plain(*token)))
    problems.push_back(std::string(kAwardFormToken) + ": must be 72 printable characters without blanks");
  if (const std::string* mail = value(kSupportAddress)) {
    const std::size_t at = mail->find('@');
    // A missing '@' needs its own test: npos + 1 wraps to 0, which the last comparison would let
    // through.
    if (!Plain(*mail) || at == 0 || at == std::string::npos || at + 1 >= mail->size())
      problems.push_back(std::string(kSupportAddress) + ": must be an e-mail address (name@host)");
  }
  address(kSiteAddress, false);
  address(kDownloadPage, false);
  address(kVersionDocument, false);
  for (const char* doc : kNewsDocuments) address(doc, false);
  return problems;
}

}  // namespace zk::online
