// A throwaway assets folder for tests that need their own scene, template or controller files.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace zk::test {

struct TempAssets {
  std::filesystem::path dir;
  TempAssets() {
    char tmpl[] = "/tmp/zarnik-assets-XXXXXX";
    dir = ::mkdtemp(tmpl);
    for (const char* sub : {"scenes", "templates", "animators"}) std::filesystem::create_directories(dir / sub);
  }
  ~TempAssets() { std::filesystem::remove_all(dir); }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;
  // Writes a file relative to the folder, for example Write("templates/Kit.json", "{...}").
  void Write(const std::string& rel, const std::string& text) const {
    std::filesystem::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }
  std::string Path() const { return dir.string(); }
};

}  // namespace zk::test
