// The walk over a data file's names.
#include "tests/support/asset_refs.h"

#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zk::test {

int ExpectNamedFilesExist(const std::filesystem::path& file, bool templatesToo) {
  namespace fs = std::filesystem;
  const fs::path assets = ZARNIK_ASSETS_DIR;
  std::ifstream in(file);
  // With exceptions off, bad JSON or a file that did not open gives a discarded value; the walk is
  // then skipped and 0 returned.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << file << " is not valid JSON";
  int checked = 0;
  // A std::function, because the lambda has to call itself by name.
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                          const std::string& key) {
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) walk(it.value(), it.key());
    } else if (j.is_array()) {
      // Elements inherit the array's key, so both names in "template": ["A", "B"] are checked as
      // templates.
      for (const auto& e : j) walk(e, key);
    } else if (j.is_string()) {
      const std::string v = j.get<std::string>();
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
      if (v.rfind("textures/", 0) == 0 || v.rfind("sounds/", 0) == 0) {
        EXPECT_TRUE(fs::exists(assets / v)) << file.filename() << ": " << key << " names " << v;
        ++checked;
      }
      // Here the key decides, not the value: "controller": "Door" needs animators/Door.json. The
      // tests are independent, so one string can be counted twice.
      if (key == "controller") {
        EXPECT_TRUE(fs::exists(assets / "animators" / (v + ".json"))) << file.filename() << ": controller " << v;
        ++checked;
      }
      if (templatesToo && key == "template") {
        EXPECT_TRUE(fs::exists(assets / "templates" / (v + ".json"))) << file.filename() << ": template " << v;
        ++checked;
      }
    }
  };
  if (!doc.is_discarded()) walk(doc, "");
  return checked;
}

}  // namespace zk::test
