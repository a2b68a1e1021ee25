// Names of the configured online settings (assets/game.json "settings", overridable from
// game-settings.json in the data directory) and the check of their form at start.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zk::online {

inline constexpr const char* kAwardServer = "awardServer";        // https base address of the award server
inline constexpr const char* kAwardSalt = "awardSalt";            // "$2a$10$" + 22 characters of bcrypt's alphabet
inline constexpr const char* kAwardFormToken = "awardFormToken";  // 72 printable characters
inline constexpr const char* kSupportAddress = "supportAddress";  // the maker's support e-mail address
inline constexpr const char* kSiteAddress = "siteAddress";        // the maker's web site
inline constexpr const char* kDownloadPage = "DownloadPageURL";  // where a new version is fetched (the web menu links it too)
inline constexpr const char* kVersionDocument = "versionDocument";  // the web build's version check
// The news panel's documents, in the order they are fetched.
inline constexpr const char* kNewsDocuments[7] = {
    "newsHighlight", "newsText", "newsLinkTitle", "newsLink", "newsUpdateDate", "newsLatestVersion", "newsPicture"};

// The path of the award claim on the award server.
inline constexpr const char* kClaimPath = "/vanta/claim-brisko-awards.php";

// The award server's plain-text replies that the claim understands.
inline constexpr const char* kReplyPageNotFound = "Error 404: Page Not Found!";
inline constexpr const char* kReplyNoSuchUser = "Username does not exist!";
inline constexpr const char* kReplyPassLocked = "Account is pass locked!";
inline constexpr const char* kReplyBanned = "Banned!";
inline constexpr const char* kReplySuccess = "Success!";
inline constexpr const char* kReplyWrongPassword = "Password is incorrect!";  // found anywhere in the reply

// One line per setting that is malformed, or missing when `requireAll` (empty when all are
// sound). A setting left out switches its feature off (the claim fails with a message, the news
// panel goes); a malformed one is a mistake worth a word at start.
std::vector<std::string> CheckSettings(const std::map<std::string, std::string>& settings, bool requireAll = true);

// True for "http://HOST..." or "https://HOST..." without blanks or control characters.
bool IsWebAddress(const std::string& address, bool httpsOnly);

}  // namespace zk::online
