// Memory that runs out at any allocation of the real program, from its first line on: the run
// ends with status 0 and the trap's message for error 14, on the screen or on standard output,
// never an abort or another message.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/process.h"
#include "testing/samples.h"
#include "testing/terminal_session.h"

namespace jxkvsx {
namespace {

using testing::sampleFile;
using testing::TemporaryDirectory;

// Far more allocations than a run of the sample makes (a few hundred): the sweep stops at the
// first that never comes.
constexpr int kMostAllocations = 5000;

void writeSample(const TemporaryDirectory& dir) {
  dir.write("jxkvsx.cfg", sampleFile("jxkvsx.cfg"));
  dir.write("activity.log", sampleFile("activity.log"));
}

std::vector<std::pair<std::string, std::string>> refusing(int allocation,
                                                          const std::filesystem::path& mark) {
  return {{"JXKVSX_FAIL_NEW_AT", std::to_string(allocation)},
          {"JXKVSX_FAIL_NEW_MARK", mark.string()}};
}

TEST(OutOfMemory, EveryAllocationOfARunWithoutAScreen) {
  if (std::string_view(JXKVSX_FAILING_NEW).empty()) {
    GTEST_SKIP() << "the sanitizer's allocator is the program's operator new";
  }
  const std::string message = testing::generalMessageText(14);
  int allocation = 1;
  for (; allocation <= kMostAllocations; ++allocation) {
    TemporaryDirectory dir;
    writeSample(dir);
    testing::ProcessOptions options;
    options.preloadLibrary = JXKVSX_FAILING_NEW;
    options.environment = refusing(allocation, dir.path() / "refused");
    const testing::ProcessResult result = testing::runProgram(dir.path(), options);
    if (!std::filesystem::exists(dir.path() / "refused")) {
      // The run made fewer allocations: it ran whole.
      EXPECT_EQ(result.standardOutput, "") << "allocation " << allocation;
      break;
    }
    ASSERT_EQ(result.exitStatus, 0) << "allocation " << allocation;
    ASSERT_EQ(result.standardOutput, message) << "allocation " << allocation;
    ASSERT_EQ(result.standardError, "") << "allocation " << allocation;
  }
  EXPECT_GT(allocation, 50) << "the sweep reached the run";
  EXPECT_LE(allocation, kMostAllocations);
}

TEST(OutOfMemory, EveryAllocationOfARunOnATerminal) {
  if (std::string_view(JXKVSX_FAILING_NEW).empty()) {
    GTEST_SKIP() << "the sanitizer's allocator is the program's operator new";
  }
  // The two lines as a screen shows them, without the blank after the number.
  std::string trimmedMessage = testing::generalMessageText(14);
  trimmedMessage.erase(trimmedMessage.find(" \n"), 1);
  int allocation = 1;
  for (; allocation <= kMostAllocations; ++allocation) {
    TemporaryDirectory dir;
    writeSample(dir);
    testing::SessionOptions options;
    options.preloadLibrary = JXKVSX_FAILING_NEW;
    options.environment = refusing(allocation, dir.path() / "refused");
    testing::TerminalSession session(dir.path(), options);
    const int status = session.finish();
    if (!std::filesystem::exists(dir.path() / "refused")) break;
    ASSERT_EQ(status, 0) << "allocation " << allocation;
    // The message stands on the operator's screen, whether the run had drawn anything or not.
    const testing::EmulatedTerminal& screen = session.screen();
    EXPECT_FALSE(screen.alternateScreen()) << "allocation " << allocation;
    EXPECT_TRUE(screen.cursorVisible()) << "allocation " << allocation;
    ASSERT_EQ(screen.rowText(1) + "\n" + screen.rowText(2) + "\n", trimmedMessage)
        << "allocation " << allocation;
  }
  EXPECT_GT(allocation, 50) << "the sweep reached the run";
  EXPECT_LE(allocation, kMostAllocations);
}

}  // namespace
}  // namespace jxkvsx
