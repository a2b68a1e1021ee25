// The settings file on disk: survives a kill right after a frame's write; damage is kept aside.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "backends/desktop/file_settings_backend.h"
#include "engine/core/settings.h"

namespace zk {
namespace {

// mkdtemp replaces the X's with a unique ending, so tests running side by side do not share a
// folder. The destructor removes the folder with everything in it, including files the code under
// test has made.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/zarnik-store-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FileSettingsBackend, AValueFlushedSurvivesTheProcessBeingKilledAtOnce) {
  TempDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The child never leaves its loop and ends only by SIGKILL, so no destructor runs in it: the
  // folder stays for the parent, and nothing gets a last chance to save.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto backend = std::make_shared<native::FileSettingsBackend>(dir.path.string());
    engine::Settings s(backend, [](const std::string&) {});
    for (int frame = 1;; ++frame) {
      s.SetInt("HighScore", frame);
      s.Flush();  // the end of a frame
      // The signal goes out once, after the flush of frame 50, and the child keeps writing. The
      // kill can therefore land at any point, even in the middle of a later write.
      if (frame == 50) {
        char c = 'x';
        (void)!::write(ready[1], &c, 1);
      }
    }
  }
  char c;
  // Blocks until the child has flushed frame 50, which is what makes 50 the lowest value allowed
  // below.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);

  auto backend = std::make_shared<native::FileSettingsBackend>(dir.path.string());
  std::vector<std::string> log;
  engine::Settings s(backend, [&](const std::string& l) { log.push_back(l); });
  EXPECT_GE(s.GetInt("HighScore"), 50) << "the last flushed value is there after the kill";
  EXPECT_TRUE(log.empty()) << "the file is whole, never half-written";
}

TEST(FileSettingsBackend, DamagedFileIsMovedAsideNeverOverwritten) {
  TempDir dir;
  const auto file = dir.path / "settings.json";
  // The JSON is cut off before its closing brace. The temporary stream is closed at the end of
  // this statement, so the text is on disk before the backend reads it.
  std::ofstream(file) << "{\"HighScore\": 12";
  {
    auto backend = std::make_shared<native::FileSettingsBackend>(dir.path.string());
    std::vector<std::string> log;
    engine::Settings s(backend, [&](const std::string& l) { log.push_back(l); });
    // Nothing is salvaged from the damaged text: the 12 in it is ignored and the value reads as 0.
    EXPECT_EQ(s.GetInt("HighScore"), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("settings.json.damaged-1"), std::string::npos) << log[0];
    s.SetInt("HighScore", 3);
    s.Flush();
  }
  EXPECT_EQ(ReadAll(dir.path / "settings.json.damaged-1"), "{\"HighScore\": 12");
  // The first Settings is gone by now, so the 3 can only come from the new file on disk.
  auto backend = std::make_shared<native::FileSettingsBackend>(dir.path.string());
  engine::Settings s(backend, [](const std::string&) {});
  EXPECT_EQ(s.GetInt("HighScore"), 3);
}

TEST(FileSettingsBackend, MissingFileIsAFirstRunAndTheDirectoryIsMadeOnFirstSave) {
  TempDir dir;
  auto backend = std::make_shared<native::FileSettingsBackend>((dir.path / "a" / "b").string());
  std::vector<std::string> log;
  engine::Settings s(backend, [&](const std::string& l) { log.push_back(l); });
  // A missing file is not reported, while a damaged one gives a line in the log.
  EXPECT_TRUE(log.empty());
  s.SetInt("Progress", 2);
  s.Flush();
  EXPECT_NE(ReadAll(dir.path / "a" / "b" / "settings.json").find("\"Progress\": 2"), std::string::npos);
}

}  // namespace
}  // namespace zk
