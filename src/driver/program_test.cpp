// The real program as a child process in a temporary directory, as a batch job runs it.

#include <gtest/gtest.h>

#include <string>

#include "testing/process.h"
#include "testing/samples.h"

namespace jxkvsx {
namespace {

using testing::runProgram;
using testing::TemporaryDirectory;

TEST(Program, WithoutAConfiguration) {
  TemporaryDirectory dir;
  const testing::ProcessResult result = runProgram(dir.path());
  EXPECT_EQ(result.standardOutput, testing::kMissingFileText);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.exitStatus, 0);
}

TEST(Program, ConfigurationErrors) {
  struct Case {
    const char* name;
    std::string config;
    std::string log;
    std::string output;
  };
  const std::string log = "one\r\ntwo\r\nthree\r\n";
  const Case cases[] = {
      {"one line", "ACTIVITY.LOG\r\n", "", testing::generalMessageText(62)},
      {"device", "LPT1:X\r\nREPORT.BBS\r\n", log, testing::generalMessageText(68)},
      {"wildcard", "REPORT.B*S\r\nREPORT.BBS\r\n", log, testing::generalMessageText(64)},
      {"missing directory", "NODIR\\ACTIVITY.LOG\r\nREPORT.BBS\r\n", log,
       testing::generalMessageText(76)},
      {"blank line", "\r\nREPORT.BBS\r\n", log, testing::generalMessageText(52)},
      {"missing log", "NOLOG.TXT\r\nREPORT.BBS\r\n", log, std::string(testing::kMissingFileText)},
      {"two-line log", "ACTIVITY.LOG\r\nREPORT.BBS\r\n", "one\r\ntwo\r\n",
       testing::generalMessageText(62)},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    dir.write("JXKVSX.CFG", c.config);
    if (!c.log.empty()) dir.write("activity.log", c.log);
    const testing::ProcessResult result = runProgram(dir.path());
    EXPECT_EQ(result.standardOutput, c.output) << "case " << c.name;
    EXPECT_EQ(result.exitStatus, 0) << "case " << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "REPORT.BBS")) << "case " << c.name;
  }
}

TEST(Program, NotEnoughDataEndsAtTheEndOfInput) {
  for (const std::string input : {"", "x"}) {
    TemporaryDirectory dir;
    dir.write("jxkvsx.cfg", "ACTIVITY.LOG\r\nREPORT.BBS\r\nGames\r\n");
    const testing::ProcessResult result = runProgram(dir.path(), input);
    EXPECT_EQ(result.standardOutput,
              "Not enough data was included in the CFG file.  Be sure that for every\n"
              "User-defined search variable, a search string is present, and vice\n"
              "versa.\n");
    EXPECT_EQ(result.exitStatus, 0);
  }
}

}  // namespace
}  // namespace jxkvsx
