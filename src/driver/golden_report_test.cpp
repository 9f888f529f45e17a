// The sample data under examples/ through a whole run, against its checked-in report.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "console/headless_display.h"
#include "driver/analyzer.h"
#include "testing/fakes.h"
#include "testing/samples.h"

namespace jxkvsx {
namespace {

TEST(GoldenReport, SampleDataGivesTheCheckedInReport) {
  testing::MemoryFileSystem files;
  files.addFile("/bbs/jxkvsx.cfg", testing::sampleFile("jxkvsx.cfg"));
  files.addFile("/bbs/activity.log", testing::sampleFile("activity.log"));
  files.setWorkingDirectory("/bbs");
  StringSink output;
  HeadlessDisplay display(output);
  testing::ScriptedKeyboard keyboard({}, true);
  testing::FakeClock clock(ClockReading{2001, 1, 5, 9, 7, 3, 0});
  testing::RecordingSpeaker speaker;
  StringSink errors;
  Platform platform{files, display, keyboard, clock, speaker, errors};
  const RunSummary summary = runAnalyzer(platform);
  ASSERT_TRUE(summary.reportWritten) << output.text;
  const std::string report = files.contents("/bbs/BULLETIN.BBS");
  // JXKVSX_UPDATE_GOLDEN=1 rewrites the expected report after a deliberate change.
  if (std::getenv("JXKVSX_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(std::string(JXKVSX_SOURCE_DIR) + "/examples/expected-report.bbs",
                  std::ios::binary)
        << report;
  }
  EXPECT_EQ(report, testing::sampleFile("expected-report.bbs"));
  EXPECT_NE(report.find("Log processed 01-05-2001 at 09:07:06"), std::string::npos);
  EXPECT_EQ(output.text, "");
}

}  // namespace
}  // namespace jxkvsx
