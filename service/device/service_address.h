// Which game service a page plays with: the address in the page's own address counts only
// when it names a server on the player's machine, so that no link can send a player's sign-in
// to a server of its choosing; a deployment names its server in the game's settings.
#pragma once

#include <string>

namespace zk::service {

// True for an https:// address of a server on this machine: localhost, 127.0.0.1 or [::1],
// an optional port, nothing after it but an optional "/".
bool IsLoopbackServiceUrl(const std::string& url);

// The service's address: `pageParameter` (the page's "?service=") when it names a server on
// this machine, else `setting` ("serviceUrl"); empty for none. `notice` says why a page
// parameter was not taken.
std::string ChooseServiceUrl(const std::string& pageParameter, const std::string& setting, std::string& notice);

}  // namespace zk::service
