// The real program as a child process, raced by a library preloaded into it: the log rotated
// away while the scan reads it, and a hard link put at the report's path between the report's
// lookup and its creation. The library acts at fixed calls, so the race is the same every run.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/process.h"
#include "testing/samples.h"

namespace jxkvsx {
namespace {

namespace fs = std::filesystem;
using testing::generalMessageText;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::runProgram;
using testing::sampleConfigurationWithReport;
using testing::sampleFile;
using testing::TemporaryDirectory;
using testing::withoutDateAndTime;

TEST(ReportRace, ALinkPutAtTheReportPathBeforeItIsCreated) {
  struct Case {
    const char* name;
    bool logRotated;  // the log renamed to the linked name during the scan
    int error;        // 0 when the report is written
  };
  const Case cases[] = {
      // The log itself: it was read, so it is refused, and stays as it was.
      {"a link to the rotated log", true, 75},
      // Any other file put there is replaced, as one that was there from the start.
      {"a link to another file", false, 0},
  };
  const std::string log = sampleFile("activity.log");
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    dir.write("jxkvsx.cfg", sampleConfigurationWithReport("BULLETIN.BBS"));
    dir.write("activity.log", log);
    if (!c.logRotated) dir.write("other.bbs", "another file\r\n");
    ProcessOptions options;
    options.preloadLibrary = JXKVSX_REPORT_RACE_LIBRARY;
    options.environment = {{"JXKVSX_RACE_AWAY", c.logRotated ? "activity.old" : "other.bbs"},
                           {"JXKVSX_RACE_REPORT", "BULLETIN.BBS"}};
    if (c.logRotated) options.environment.emplace_back("JXKVSX_RACE_LOG", "activity.log");
    const ProcessResult result = runProgram(dir.path(), options);
    EXPECT_EQ(result.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(result.standardOutput, c.error == 0 ? "" : generalMessageText(c.error))
        << "case " << c.name;
    EXPECT_EQ(result.standardError, "") << "case " << c.name;
    // The race was played: the link is there, to the file named.
    const fs::path linked = dir.path() / (c.logRotated ? "activity.old" : "other.bbs");
    ASSERT_TRUE(fs::exists(dir.path() / "BULLETIN.BBS")) << "case " << c.name;
    EXPECT_TRUE(fs::equivalent(linked, dir.path() / "BULLETIN.BBS")) << "case " << c.name;
    EXPECT_EQ(fs::exists(dir.path() / "activity.log"), !c.logRotated) << "case " << c.name;
    if (c.logRotated) {
      EXPECT_TRUE(dir.read("activity.old") == log) << "case " << c.name << ": the log was changed";
    } else {
      EXPECT_EQ(withoutDateAndTime(dir.read("other.bbs")),
                withoutDateAndTime(sampleFile("expected-report.bbs")))
          << "case " << c.name;
    }
  }
}

}  // namespace
}  // namespace jxkvsx
