// The command line: every flag read, every bad one refused with a message; the runner's exits.
#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "app/options.h"

namespace zk::app {
namespace {

// Calls ParseOptions as main would, with a program name in front. The pointers refer to the
// strings in `args`, so they are collected only after the insertion, which may move those strings.
// `args` is a copy because argv needs writable characters.
bool Parse(std::vector<std::string> args, Options& o, std::string& error) {
  args.insert(args.begin(), "zarnik");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

// The arguments reach the parser without a shell, so "HTML 5" is one value despite its blank.
// ASSERT stops the test if parsing fails, since the fields below would then mean nothing.
TEST(Options, ReadsTheHeadlessRunnersFlags) {
  Options o;
  std::string error;
  ASSERT_TRUE(Parse({"--headless", "--scene", "HTML 5", "--data-dir", "/tmp/d", "--seed", "42", "--frames", "90",
                     "--dt", "0.02", "--input", "in.txt", "--log", "log.txt", "--dump", "d.json", "--platform",
                     "android"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scene, "HTML 5");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.frames, 90);
  EXPECT_DOUBLE_EQ(o.dt, 0.02);
  EXPECT_EQ(o.input, "in.txt");
  EXPECT_EQ(o.log, "log.txt");
  EXPECT_EQ(o.dump, "d.json");
  EXPECT_EQ(o.platform, RuntimePlatform::Android);
}

TEST(Options, ReadsTheTraceAndTheServiceSwitch) {
  Options o;
  std::string error;
  // The defaults are checked before parsing, while `o` is still untouched.
  EXPECT_EQ(o.service, "offline") << "no account unless asked";
  EXPECT_EQ(o.serviceDelay, 0);
  ASSERT_TRUE(Parse({"--trace", "t.jsonl", "--service", "succeed", "--service-delay", "1.5"}, o, error)) << error;
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_EQ(o.service, "succeed");
  EXPECT_DOUBLE_EQ(o.serviceDelay, 1.5);
  // Two kinds of mistake: a value that is negative or no number, and a flag at the end with its
  // value missing.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--service-delay", "-1"},
                                              std::vector<std::string>{"--service-delay", "soon"},
                                              std::vector<std::string>{"--service"}, std::vector<std::string>{"--trace"}}) {
    // Fresh options each time, so one refused command line cannot affect the next.
    Options b;
    EXPECT_FALSE(Parse(bad, b, error)) << bad[0];
    // The message must name the flag at fault, which is the first argument in each case.
    EXPECT_NE(error.find(bad[0]), std::string::npos) << error;
  }
}

// Each row pairs a command line with a piece of the message it must give; the text around that
// piece is free to change.
TEST(Options, RefusesBadFlagsWithAMessage) {
  // A number too big for its type is told apart from one that is malformed: "ten" is no whole
  // number, while "1e30" is one that does not fit. In the rows with two flags the combination is
  // at fault, so the message must speak of using them together.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "not a valid whole number"},
      {{"--frames", "-3"}, "not a valid whole number"},
      {{"--seconds", "nan"}, "not a valid number"},
      {{"--dt", "0"}, "above 0"},
      {{"--platform", "ios"}, "not one of desktop, android, web"},
      {{"--frames", "10", "--seconds", "2"}, "cannot be used together"},
      {{"--fly"}, "unknown flag \"--fly\""},
      {{"--frames", "1e30"}, "\"1e30\" is too large"},
      {{"--seconds", "1e300"}, "\"1e300\" is too large"},
      {{"--seed", "1e30"}, "\"1e30\" is too large"},
      {{"--width", "1e20"}, "\"1e20\" is too large"},
      {{"--service-url", "https://127.0.0.1:99999"}, "no port from 1 to 65535"},
      {{"--service-url", "https://a b"}, "holds a blank"},
      {{"--service-url", "https://"}, "names no host"},
      {{"--service-url", "https://games.example:"}, "a colon without a port"},
      {{"--service-url", "https://player@games.example"}, "must not name a user"},
      {{"--service-url", "https://ga_mes.example"}, "no name or address"},
      {{"--service-url", "http://games.example"}, "must begin with https://"},
      {{"--headless", "--record", "play.input"}, "--record records play in the window"},
      {{"--headless", "--timedemo", "play.input"}, "cannot be used with --headless"},
      {{"--timedemo", "a.input", "--input", "b.input"}, "cannot be used with --input"},
  };
  for (const auto& [args, message] : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(Parse(args, o, error)) << args[0];
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

// The accepted counterparts of the refused addresses: no port, the lowest port 1 with a closing
// slash, an IPv6 address in brackets, whose own colons must not be taken for the port's, and a
// path.
TEST(Options, TakesServerAddressesThatCanBeReached) {
  for (const char* url : {"https://games.example", "https://games.example:8443", "https://127.0.0.1:1/",
                          "https://[::1]:8443", "https://games.example/zarnik/v1"}) {
    Options o;
    std::string error;
    EXPECT_TRUE(Parse({"--service-url", url}, o, error)) << url << ": " << error;
    // The address is kept exactly as typed, including a closing slash.
    EXPECT_EQ(o.serviceUrl, url);
  }
}

// Runs the built game through a shell and returns its exit code, with stdout and stderr together
// in `output`. The shell splits `args`, so a value holding a blank needs quotes within the string.
int RunGame(const std::string& args, std::string& output) {
  const std::string cmd = std::string(ZARNIK_BINARY) + " " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  std::array<char, 512> buf;
  output.clear();
  while (std::fgets(buf.data(), buf.size(), p)) output += buf.data();
  // The output is read to its end first, so the game cannot block on a full pipe while pclose
  // waits for it.
  const int status = ::pclose(p);
  // An end by signal gives -1, so a crash is not mistaken for the exit code 2 that the tests
  // expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Asking for exact numbers is a separate switch that leaves the dump's file name as it was.
TEST(Options, DumpsRoundedUnlessAskedForExactNumbers) {
  Options rounded, exact;
  std::string error;
  ASSERT_TRUE(Parse({"--headless", "--dump", "d.json"}, rounded, error)) << error;
  ASSERT_TRUE(Parse({"--headless", "--dump", "d.json", "--dump-exact"}, exact, error)) << error;
  EXPECT_FALSE(rounded.dumpExact);
  EXPECT_TRUE(exact.dumpExact);
  EXPECT_EQ(exact.dump, "d.json");
}

// Runs the real program, because the exit code and the printed message are what is tested. The
// checks are EXPECTs, so a failed one still lets the test reach its clean-up.
TEST(HeadlessRunner, BadInputGivesAClearMessageAndExitCodeTwo) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() / ("zarnik-runner-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "bad.input") << "0 press Shoot\n5 explode\n";
  std::string out;
  EXPECT_EQ(RunGame("--headless --frames -1", out), 2);
  EXPECT_NE(out.find("--frames"), std::string::npos) << out;
  EXPECT_EQ(RunGame("--headless --data-dir " + dir.string() + " --scene NoSuchPlace --frames 1", out), 2);
  EXPECT_NE(out.find("NoSuchPlace"), std::string::npos) << out;
  EXPECT_EQ(RunGame("--headless --data-dir " + dir.string() + " --input " + (dir / "bad.input").string(), out), 2);
  EXPECT_NE(out.find("line 2: unknown command \"explode\""), std::string::npos) << out;
  // This file is deliberately not created: a missing script must be reported, not played as an
  // empty one.
  EXPECT_EQ(RunGame("--headless --data-dir " + dir.string() + " --input " + (dir / "missing.input").string(), out), 2);
  EXPECT_NE(out.find("cannot be read"), std::string::npos) << out;
  // Flags that would be taken without a word: each is refused, the reason on the first line.
  for (const std::string& flags : {std::string("--headless --service-url https://127.0.0.1:99999 --frames 1"),
                                   std::string("--headless --service-url 'https://a b' --frames 1"),
                                   std::string("--headless --record ") + (dir / "r.input").string(),
                                   std::string("--headless --timedemo ") + (dir / "bad.input").string(),
                                   std::string("--timedemo ") + (dir / "bad.input").string() + " --input x.input"}) {
    EXPECT_EQ(RunGame(flags, out), 2) << flags << "\n" << out;
    const std::string first = out.substr(0, out.find('\n'));
    // rfind from position 0 can match only at the start, so this requires the first line to open
    // with the program's name and a flag.
    EXPECT_EQ(first.rfind("zarnik: --", 0), 0u) << out;
    // Either wording will do, as the loop mixes bad addresses with flags that do not go together.
    EXPECT_TRUE(first.find("cannot be used") != std::string::npos || first.find("--service-url") != std::string::npos)
        << first;
  }
  // The refusal must come before the recording is opened, or an empty file would be left behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "r.input")) << "nothing recorded";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zk::app
