// The sample data under examples/ through a whole run, against its checked-in report.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/fakes.h"
#include "testing/samples.h"

namespace jxkvsx {
namespace {

TEST(GoldenReport, SampleDataGivesTheCheckedInReport) {
  testing::FakePlatform fake;
  fake.files.addFile("/bbs/jxkvsx.cfg", testing::sampleFile("jxkvsx.cfg"));
  fake.files.addFile("/bbs/activity.log", testing::sampleFile("activity.log"));
  fake.clock = testing::FakeClock(ClockReading{2001, 1, 5, 9, 7, 3, 0});
  const testing::WholeRun summary = fake.run();
  ASSERT_TRUE(summary.reportWritten) << fake.screen.text;
  const std::string report = fake.files.contents("/bbs/BULLETIN.BBS");
  // JXKVSX_UPDATE_GOLDEN=1 rewrites the expected report after a deliberate change.
  if (std::getenv("JXKVSX_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(std::string(JXKVSX_SOURCE_DIR) + "/examples/expected-report.bbs",
                  std::ios::binary)
        << report;
  }
  EXPECT_EQ(report, testing::sampleFile("expected-report.bbs"));
  EXPECT_NE(report.find("Log processed 01-05-2001 at 09:07:06"), std::string::npos);
  EXPECT_EQ(fake.screen.text, "");
}

}  // namespace
}  // namespace jxkvsx
