#include "files/line_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "files/text_file.h"
#include "testing/line_model.h"

namespace jxkvsx {
namespace {

using testing::LineInput;
using testing::modelReadAll;

// Lines counted by a kernel over `bytes` given in stretches of `piece` bytes, each in a buffer
// of its own so that a read past it is seen by the sanitizers; as the text file drives it.
struct Counted {
  std::uint64_t lines = 0;
  int error = 0;
  friend bool operator==(const Counted&, const Counted&) = default;
};

Counted countInPieces(LineCounter counter, std::string_view bytes, std::size_t piece,
                      std::size_t limit = TextFile::kLineLimit) {
  LineCount count;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t size = std::min(piece, bytes.size() - at);
    const std::vector<char> stretch(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    const std::uint64_t before = count.offset;
    const CountStop stop = counter(stretch.data(), size, limit, count);
    if (stop == CountStop::lineTooLong) return {0, err::illegalFunctionCall};
    if (stop == CountStop::ctrlZ) {
      EXPECT_EQ(bytes[at + static_cast<std::size_t>(count.offset - before)], '\x1a');
      break;
    }
    EXPECT_EQ(count.offset - before, size);
    at += size;
  }
  return {linesCounted(count), 0};
}

// What the model gives: the lines read until the end test reports the end, or the error.
Counted byTheRules(std::string_view bytes) {
  const testing::ModelReading reading = modelReadAll(bytes);
  return {reading.error == 0 ? reading.lines.size() : 0, reading.error};
}

// Every kernel, in stretches of every size that puts the stretch boundaries (the text file's
// buffer boundaries) at other places, counts the lines of the rules, on the hard cases.
TEST(LineCounters, CountTheLinesOfTheRulesOnTheHardCases) {
  const std::vector<NamedLineCounter> counters = availableLineCounters();
  ASSERT_FALSE(counters.empty());
  const std::size_t pieces[] = {TextFile::kReadBufferSize, 1, 63, 64, 65, 4103, 32767};
  int tooLong = 0;
  for (const LineInput& input : testing::trickyLineInputs()) {
    const Counted expected = byTheRules(input.bytes);
    tooLong += expected.error == err::illegalFunctionCall;
    for (std::size_t k = 0; k < counters.size(); ++k) {
      for (const std::size_t piece : pieces) {
        // Stretches of one byte only on the short inputs: the long lines take too long so.
        if (piece == 1 && input.bytes.size() > 1000) continue;
        EXPECT_EQ(countInPieces(counters[k].counter, input.bytes, piece), expected)
            << input.name << ", kernel " << counters[k].name << ", stretches of " << piece;
      }
    }
  }
  EXPECT_GT(tooLong, 100) << "the long lines must include some that are too long";
}

// The same on random bytes biased to CR, LF, NUL and Ctrl-Z, and on random long lines near the
// limit, in random stretches.
TEST(LineCounters, CountTheLinesOfTheRulesOnRandomBytes) {
  const std::vector<NamedLineCounter> counters = availableLineCounters();
  std::mt19937 random(20240611);
  for (int round = 0; round < 1200; ++round) {
    const bool longLines = round % 40 == 0;
    const std::size_t size = longLines ? 40000 + random() % 100000 : random() % 700;
    const std::string bytes = testing::randomLineBytes(random, size, longLines);
    const Counted expected = byTheRules(bytes);
    const std::size_t piece = 1 + random() % (round % 2 == 0 ? 200 : 70000);
    for (std::size_t k = 0; k < counters.size(); ++k) {
      EXPECT_EQ(countInPieces(counters[k].counter, bytes, piece), expected)
          << "round " << round << ", kernel " << counters[k].name << ", stretches of " << piece;
    }
  }
}

// Every kernel counts the lines of the rules in long logs whose lines hold CRs right after an
// LF (text, or a line end when the LF went with one), in every line or in few, with the pairs
// at every place of the runs and blocks that the kernels take at once.
TEST(LineCounters, CountCrsAfterAnLfByTheRulesInLongLogs) {
  struct Case {
    const char* name;
    std::string inside;  // put into lines' text
  };
  const Case cases[] = {
      {"LF CR", "\n\r"},
      {"LF CR LF CR", "\n\r\n\r"},
      {"LF CR LF CR LF CR", "\n\r\n\r\n\r"},
      {"four LF CR pairs", "\n\r\n\r\n\r\n\r"},
      {"LF CR, then a line end", "\n\r\r\n"},
      {"a line end, an empty line", "\r\n\r\n"},
      {"CR LF CR", "\r\n\r"},
      {"LF LF CR", "\n\n\r"},
      {"NUL LF CR", std::string("\0\n\r", 3)},
      {"LF NUL CR", std::string("\n\0\r", 3)},
  };
  const std::vector<NamedLineCounter> counters = availableLineCounters();
  std::mt19937 random(1993);
  for (const Case& c : cases) {
    for (const unsigned every : {1u, 8u}) {
      std::string bytes;
      for (int line = 0; bytes.size() < 9000; ++line) {
        std::string text(20 + random() % 70, 'a');
        if (line % every == 0) text.insert(random() % (text.size() + 1), c.inside);
        bytes += text + "\r\n";
      }
      const Counted expected = byTheRules(bytes);
      for (const NamedLineCounter& counter : counters) {
        // The state after the plain runs, where a stretch ends at every place after them, is
        // the one that 64-byte stretches give: they take no plain run.
        for (std::size_t size = 600; size < 1900; ++size) {
          const std::vector<char> stretch(bytes.begin(),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(size));
          LineCount whole;
          ASSERT_EQ(counter.counter(stretch.data(), size, TextFile::kLineLimit, whole),
                    CountStop::more);
          LineCount inBlocks;
          for (std::size_t at = 0; at < size; at += 64) {
            counter.counter(stretch.data() + at, std::min<std::size_t>(64, size - at),
                            TextFile::kLineLimit, inBlocks);
          }
          ASSERT_EQ(whole, inBlocks) << "case " << c.name << " in every " << every << ", kernel "
                                     << counter.name << ", " << size << " bytes";
        }
        for (const std::size_t piece : {TextFile::kReadBufferSize, std::size_t{64}, std::size_t{65},
                                        std::size_t{513}, std::size_t{4103}}) {
          EXPECT_EQ(countInPieces(counter.counter, bytes, piece), expected)
              << "case " << c.name << " in every " << every << ", kernel " << counter.name
              << ", stretches of " << piece;
        }
      }
    }
  }
}

// Every kernel the processor can run leaves the same state as the portable one after each
// stretch, from the same state, on blocks full of the bytes that matter.
TEST(LineCounters, AllAgreeWithThePortableOne) {
  const std::vector<NamedLineCounter> counters = availableLineCounters();
  std::mt19937 random(99);
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = testing::randomLineBytes(random, 64 + random() % 900);
    // A state from a random prefix, as the portable kernel leaves it.
    const std::size_t split = random() % bytes.size();
    LineCount start;
    if (counters[0].counter(bytes.data(), split, TextFile::kLineLimit, start) != CountStop::more)
      continue;
    LineCount expected = start;
    const CountStop expectedStop = counters[0].counter(bytes.data() + split, bytes.size() - split,
                                                       TextFile::kLineLimit, expected);
    for (std::size_t k = 1; k < counters.size(); ++k) {
      LineCount count = start;
      EXPECT_EQ(counters[k].counter(bytes.data() + split, bytes.size() - split,
                                    TextFile::kLineLimit, count),
                expectedStop)
          << "kernel " << counters[k].name << " round " << round;
      if (expectedStop != CountStop::lineTooLong) {
        EXPECT_EQ(count, expected) << "kernel " << counters[k].name << " round " << round;
      }
    }
  }
  // Long lines near the limit, where the kernels count NULs to keep the bound exact.
  std::string longest = std::string(TextFile::kLineLimit - 2, 'y') + "\r\n";
  longest += std::string(TextFile::kLineLimit - 10, 'z') + std::string(100, '\0') + "\r";
  const std::string tooLong = longest + std::string(TextFile::kLineLimit + 100, 'z') + "\r";
  for (const NamedLineCounter& named : counters) {
    const LineCounter counter = named.counter;
    LineCount count;
    EXPECT_EQ(counter(longest.data(), longest.size(), TextFile::kLineLimit, count),
              CountStop::more);
    EXPECT_EQ(linesCounted(count), 2u);
    LineCount failed;
    EXPECT_EQ(counter(tooLong.data(), tooLong.size(), TextFile::kLineLimit, failed),
              CountStop::lineTooLong);
  }
}

// The limit is the caller's: every kernel stops at the first line whose stored bytes reach the
// limit it is given, NULs not counted, in a log whose plain runs come before and after it.
TEST(LineCounters, StopAtTheLimitTheyAreGiven) {
  const std::vector<NamedLineCounter> counters = availableLineCounters();
  std::string shortLines;
  for (int k = 0; k < 60; ++k) shortLines += "A CALLER DID SOMETHING\r\n";
  for (const std::size_t limit : {std::size_t{64}, std::size_t{65}, std::size_t{600},
                                  std::size_t{5000}, TextFile::kLineLimit}) {
    for (const std::size_t stored : {limit - 1, limit}) {
      // A NUL after every seven stored bytes.
      std::string line;
      for (std::size_t kept = 0; kept < stored; kept += line.back() == 'x') {
        line += line.size() % 8 == 7 ? '\0' : 'x';
      }
      std::string bytes = shortLines;
      bytes += line;
      bytes += "\r\n";
      bytes += shortLines;
      const Counted expected =
          stored >= limit ? Counted{0, err::illegalFunctionCall} : Counted{121, 0};
      for (std::size_t k = 0; k < counters.size(); ++k) {
        for (const std::size_t piece : {bytes.size(), std::size_t{64}, std::size_t{1000}}) {
          EXPECT_EQ(countInPieces(counters[k].counter, bytes, piece, limit), expected)
              << "limit " << limit << ", " << stored << " bytes stored, kernel " << k
              << ", stretches of " << piece;
        }
      }
    }
  }
}

// Every kernel counts logs of lines so short that the first tier's tallies of line ends per
// byte lane come near their limit between two sums, and its sum of them is far above a byte's.
TEST(LineCounters, CountLogsOfManyShortLines) {
  struct Case {
    const char* name;
    std::string line;
  };
  const Case cases[] = {
      {"empty lines", "\r\n"},
      {"empty lines ended by CR alone", "\r"},
      {"one-byte lines", "A\r\n"},
      {"one-byte lines ended by CR alone", "A\r"},
      {"a text LF CR, then a line end", "\n\r\r\n"},
  };
  const std::vector<NamedLineCounter> counters = availableLineCounters();
  for (const Case& c : cases) {
    std::string bytes;
    while (bytes.size() < 60000) bytes += c.line;
    const Counted expected = byTheRules(bytes);
    ASSERT_GT(expected.lines, 14000u) << "case " << c.name;
    for (const NamedLineCounter& counter : counters) {
      for (const std::size_t piece : {bytes.size(), std::size_t{4103}, std::size_t{1000}}) {
        EXPECT_EQ(countInPieces(counter.counter, bytes, piece), expected)
            << "case " << c.name << ", kernel " << counter.name << ", stretches of " << piece;
      }
    }
  }
}

// The kernels are listed once each, the portable one first, and the one chosen is among them;
// a little-endian AArch64 build has NEON's and chooses it.
TEST(LineCounters, AreListedOnceAndTheChosenOneIsAmongThem) {
  const std::vector<NamedLineCounter> counters = availableLineCounters();
  ASSERT_FALSE(counters.empty());
  EXPECT_EQ(std::string(counters[0].name), "portable");
  std::vector<std::string> names;
  names.reserve(counters.size());
  for (const NamedLineCounter& counter : counters) names.emplace_back(counter.name);
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  const NamedLineCounter chosen = chosenLineCounter();
  const auto found = std::find(names.begin(), names.end(), chosen.name);
  ASSERT_NE(found, names.end()) << chosen.name;
  EXPECT_EQ(counters[static_cast<std::size_t>(found - names.begin())].counter, chosen.counter);
#if defined(__aarch64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  EXPECT_EQ(names, (std::vector<std::string>{"portable", "neon"}));
  EXPECT_EQ(std::string(chosen.name), "neon");
#endif
}

// The byte finder stops at the first CR, NUL or Ctrl-Z, in the 16-byte blocks and in the bytes
// after the last whole block alike.
TEST(LineCounters, FindSpecialStopsAtTheFirstByteTheReaderMustSee) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t expected;  // an offset into bytes, or bytes.size() for none
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"plain text and LFs only", std::string(40, 'a') + "\n\nb", 43},
      {"CR first", "\rabc", 0},
      {"NUL in the second block", std::string(17, 'x') + '\0' + "yy", 17},
      {"Ctrl-Z at the end of the first block", std::string(15, 'x') + "\x1a\r", 15},
      {"CR in the bytes after the blocks", std::string(32, 'x') + "ab\r", 34},
      {"the first of several",
       std::string(20, 'x') + std::string("\x1a\0\r", 3) + std::string(20, 'y'), 20},
  };
  for (const Case& c : cases) {
    const char* begin = c.bytes.data();
    EXPECT_EQ(findSpecial(begin, begin + c.bytes.size()) - begin,
              static_cast<std::ptrdiff_t>(c.expected))
        << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
