// The real program as a child process in a temporary directory, as a batch job runs it.

#include <gtest/gtest.h>

#include <filesystem>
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

// A batch job, as cron starts it: no terminal, the job's own working directory holding the
// configuration copied unchanged from the board's DOS setup, and the board's files under the
// directory a DOS emulator uses as its C: drive, named as a copy on the host left them.
TEST(Program, ACronJobFindsTheBoardUnderTheDirectoryMappedAsC) {
  const std::string sampleConfig = testing::sampleFile("jxkvsx.cfg");
  const std::string searches =
      sampleConfig.substr(sampleConfig.find("\r\n", sampleConfig.find("\r\n") + 2) + 2);
  const std::string dosConfig = "C:\\BBS\\ACTIVITY.LOG\r\nC:\\BBS\\BULLETIN.BBS\r\n" + searches;
  const std::string log = testing::sampleFile("activity.log");
  struct Case {
    const char* name;
    std::string mappedDirectory;  // relative to the temporary directory, or "" for as it is
    std::string output;
  };
  const Case cases[] = {
      {"C: mapped to the emulator's directory", "emulator/drive_c", ""},
      {"C: mapped there with a separator at the end", "emulator/drive_c/", ""},
      {"C: mapped to a directory that does not exist", "emulator/drive_d",
       testing::generalMessageText(68)},
      {"C: mapped to a file", "emulator/drive_c/bbs/activity.log", testing::generalMessageText(68)},
      {"C: mapped to a relative directory", "relative", testing::generalMessageText(68)},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    dir.write("emulator/drive_c/bbs/activity.log", log);
    dir.write("job/JXKVSX.CFG", dosConfig);
    testing::ProcessOptions options;
    options.environment = {{"JXKVSX_DRIVE_C", c.mappedDirectory == "relative"
                                                  ? std::string("emulator/drive_c")
                                                  : (dir.path() / c.mappedDirectory).string()},
                           {"TERM", "dumb"}};
    const testing::ProcessResult result = runProgram(dir.path() / "job", options);
    EXPECT_EQ(result.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(result.standardOutput, c.output) << "case " << c.name;
    EXPECT_EQ(result.standardError, "") << "case " << c.name;
    EXPECT_EQ(dir.read("emulator/drive_c/bbs/activity.log"), log) << "case " << c.name;
    EXPECT_EQ(dir.read("job/JXKVSX.CFG"), dosConfig) << "case " << c.name;
    const std::filesystem::path report = dir.path() / "emulator/drive_c/bbs/BULLETIN.BBS";
    if (!c.output.empty()) {
      EXPECT_FALSE(std::filesystem::exists(report)) << "case " << c.name;
      continue;
    }
    EXPECT_EQ(testing::withoutDateAndTime(dir.read("emulator/drive_c/bbs/BULLETIN.BBS")),
              testing::withoutDateAndTime(testing::sampleFile("expected-report.bbs")))
        << "case " << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "job" / "BULLETIN.BBS")) << "case " << c.name;
  }
}

// A drive whose mapping names no usable directory is refused before the names of a path on it
// are looked at, for the log as for the report.
TEST(Program, ADriveThatIsNotThereComesBeforeTheFaultsOfTheNames) {
  const std::string log = "one\r\ntwo\r\nthree\r\n";
  struct Case {
    const char* name;
    const char* mappedTo;  // in the temporary directory
    std::string config;
  };
  const Case cases[] = {
      {"log, missing directory", "none", "E:\\A*B\r\nREPORT.BBS\r\n"},
      {"log, a file", "activity.log", "E:\\A*B\r\nREPORT.BBS\r\n"},
      {"log, a second dot", "none", "E:LOG.A.B\r\nREPORT.BBS\r\n"},
      {"report, missing directory", "none", "ACTIVITY.LOG\r\nE:\\R*PORT.BBS\r\n"},
      {"report, a file", "activity.log", "ACTIVITY.LOG\r\nE:\\..\\REPORT.BBS\r\n"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    dir.write("jxkvsx.cfg", c.config);
    dir.write("activity.log", log);
    testing::ProcessOptions options;
    options.environment = {{"JXKVSX_DRIVE_E", (dir.path() / c.mappedTo).string()},
                           {"TERM", "dumb"}};
    const testing::ProcessResult result = runProgram(dir.path(), options);
    EXPECT_EQ(result.standardOutput, testing::generalMessageText(68)) << "case " << c.name;
    EXPECT_EQ(result.exitStatus, 0) << "case " << c.name;
  }
}

// A configuration saved by an editor in UTF-8 names the log as the host shows it, one in code
// page 437 names it as DOS did; a UTF-8 byte-order mark before the first path is no part of it.
TEST(Program, ALogNamedInUtf8OrInCodePage437IsFound) {
  const std::string sampleConfig = testing::sampleFile("jxkvsx.cfg");
  const std::string afterLog = sampleConfig.substr(sampleConfig.find("\r\n") + 2);
  struct Case {
    const char* name;
    std::string config;
  };
  const Case cases[] = {
      {"UTF-8", "CAF\xC3\x89.LOG\r\n" + afterLog},
      {"code page 437", "CAF\x90.LOG\r\n" + afterLog},
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBF"
       "CAF\xC3\x89.LOG\r\n" +
           afterLog},
      {"a byte-order mark before blanks", "\xEF\xBB\xBF  CAF\x90.LOG\r\n" + afterLog},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    dir.write("jxkvsx.cfg", c.config);
    dir.write("CAF\xC3\x89.LOG", testing::sampleFile("activity.log"));
    const testing::ProcessResult result = runProgram(dir.path());
    EXPECT_EQ(result.standardOutput, "") << "case " << c.name;
    EXPECT_EQ(result.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(testing::withoutDateAndTime(dir.read("BULLETIN.BBS")),
              testing::withoutDateAndTime(testing::sampleFile("expected-report.bbs")))
        << "case " << c.name;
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
