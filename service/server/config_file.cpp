/*
 * Turns a settings file into command-line arguments, so that file settings can be parsed just as
 * typed ones are. Each line loses its comment and outer blanks, is split at its first "=", and is
 * then looked up among the flags and the keys. The first bad line ends the reading with an error,
 * and args keeps what earlier lines added.
 */
#include "service/server/config_file.h"

#include <algorithm>
#include <fstream>

namespace zk::service {

namespace {
std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  // Without this a blank string would reach substr with npos as its start, which throws.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}
bool Has(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}
}  // namespace

bool ReadConfigFile(const std::string& path, const std::vector<std::string>& keys,
                    const std::vector<std::string>& flags, std::vector<std::string>& args, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the settings file " + path;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = path + ":" + std::to_string(number) + ": ";
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      error = where + "a setting is \"key = value\"";
      return false;
    }
    // Only the first "=" splits, so "a = b=c" has the value "b=c".
    const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (Has(flags, key)) {
      if (value != "true" && value != "false") {
        error = where + "\"" + key + "\" is true or false";
        return false;
      }
      // A flag set to false adds nothing, just as if its line were absent.
      if (value == "true") args.push_back("--" + key);
    } else if (Has(keys, key)) {
      args.push_back("--" + key);
      args.push_back(value);
    } else {
      error = where + "there is no setting \"" + key + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace zk::service
