#include "testing/line_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "base/run_error.h"

namespace jxkvsx::testing {
namespace {

// The bytes the readings below are compared on: the hard cases of the line rules and random
// logs, with lines near the limit among them.
std::vector<LineInput> readingInputs() {
  std::vector<LineInput> inputs = trickyLineInputs();
  std::mt19937 random(31);
  for (int round = 0; round < 200; ++round) {
    const bool longLines = round % 40 == 0;
    const std::size_t size = longLines ? 70000 : random() % (round % 2 == 0 ? 40 : 3000);
    inputs.push_back({"random " + std::to_string(round), randomLineBytes(random, size, longLines)});
  }
  return inputs;
}

// A reading that holds only its first lines reads the rest by the same rules: the same count
// and the same error as the reading that holds them all, and the same first lines.
TEST(LineModel, ReadingThatHoldsFewLinesCountsTheRestByTheSameRules) {
  int tooLong = 0;
  for (const LineInput& input : readingInputs()) {
    const ModelReading all = modelReadAll(input.bytes);
    EXPECT_EQ(all.count, all.lines.size()) << input.name;
    tooLong += all.error == err::illegalFunctionCall;
    for (const std::size_t kept : {std::size_t{0}, std::size_t{2}, std::size_t{301}}) {
      const ModelReading part = modelRead(input.bytes, kept);
      EXPECT_EQ(part.count, all.count) << input.name << ", " << kept << " held";
      EXPECT_EQ(part.error, all.error) << input.name << ", " << kept << " held";
      const std::size_t held = std::min<std::size_t>(kept, all.lines.size());
      EXPECT_EQ(part.lines, std::vector<std::string>(all.lines.begin(), all.lines.begin() + held))
          << input.name << ", " << kept << " held";
    }
    // Stopped after some lines: those lines, and the error only when the line it came in was
    // to be read.
    for (const std::uint64_t most :
         {std::uint64_t{0}, std::uint64_t{3}, all.count, all.count + 1}) {
      const ModelReading part = modelRead(input.bytes, 2, {}, most);
      EXPECT_EQ(part.count, std::min(most, all.count)) << input.name << ", " << most << " read";
      EXPECT_EQ(part.error, most > all.count ? all.error : 0)
          << input.name << ", " << most << " read";
      const std::size_t held = std::min<std::uint64_t>(std::min<std::uint64_t>(2, most), all.count);
      EXPECT_EQ(part.lines, std::vector<std::string>(all.lines.begin(), all.lines.begin() + held))
          << input.name << ", " << most << " read";
    }
  }
  EXPECT_GT(tooLong, 100) << "some lines must be too long, where skipping must fail too";
}

// The count pass taken from one reading is the count pass read on its own, whatever ends it:
// the end, an error of the rules, or a host read refused at any byte.
TEST(LineModel, CountPassFromOneReadingIsTheCountPass) {
  int shortLogs = 0;
  for (const LineInput& input : readingInputs()) {
    const std::size_t size = input.bytes.size();
    for (const std::size_t offset : {size + 1, size, size / 2, std::size_t{3}, std::size_t{0}}) {
      const ReadFailure failure{offset, err::deviceIoError};
      const ModelCount counted = modelCountPass(input.bytes, failure);
      shortLogs += counted.error == err::inputPastEnd;
      EXPECT_EQ(countPassOf(modelRead(input.bytes, 0, failure)), counted)
          << input.name << ", reads refused from byte " << offset;
    }
  }
  EXPECT_GT(shortLogs, 10) << "some logs must have fewer than three lines";
}

}  // namespace
}  // namespace jxkvsx::testing
