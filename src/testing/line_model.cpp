/*
 * Models, one byte at a time, how lines are read from a text file, and makes the inputs to try
 * such reading on. The line rules stand once, in takeLine; readLine keeps the bytes and skipLine
 * only counts them, so both end lines and fail alike. modelRead and modelCountPass drive a
 * LineModel over a whole file and turn a thrown RunError into an error number in their result.
 * Once the end has been met, dataAvailable_ stays false and any further line fails as past the
 * end.
 */
#include "testing/line_model.h"

#include "base/run_error.h"

namespace jxkvsx::testing {
namespace {

constexpr char kCr = '\x0d';
constexpr char kLf = '\x0a';
constexpr char kNul = '\x00';
constexpr char kCtrlZ = '\x1a';
// A line that reaches this many stored bytes fails.
constexpr std::size_t kLineLimit = 32767;

[[noreturn]] void fail(int number) {
  throw RunError(static_cast<std::int16_t>(number));
}

}  // namespace

LineModel::LineModel(std::string_view bytes, ReadFailure failure)
    : bytes_(bytes), failure_(failure) {}

// Called for every byte: inlined, it keeps a reading of a long log cheap next to the run it
// checks.
[[gnu::always_inline]] inline std::optional<char> LineModel::next() const {
  // Tested before the end, so a failure placed just at the file's size comes instead of the end.
  // The position does not move; callers step on themselves.
  if (position_ >= failure_.offset) fail(failure_.error);
  if (position_ >= bytes_.size()) return std::nullopt;
  return bytes_[position_];
}

// `store` takes one kept byte and returns how many the line has so far; the 32,767th fails, so a
// line holds at most 32,766.
template <class Store>
void LineModel::takeLine(Store store) {
  // 1. No byte at all, or a Ctrl-Z first: past the end.
  if (!dataAvailable_) fail(err::inputPastEnd);
  if (const std::optional<char> first = next(); !first || *first == kCtrlZ) {
    dataAvailable_ = false;
    fail(err::inputPastEnd);
  }
  auto keep = [&store](char byte) {
    if (store(byte) >= kLineLimit) fail(err::illegalFunctionCall);
  };
  // Whether the byte just before, in the file, is an LF stored in this line.
  bool lfOfThisLineBefore = false;
  // 2. Byte by byte.
  for (;;) {
    const std::optional<char> byte = next();
    if (!byte) {  // the physical end ends the line and the file
      dataAvailable_ = false;
      return;
    }
    ++position_;
    switch (*byte) {
      case kCr:
        // A CR straight after a stored LF is text, but only that one: "A\n\r\rB" gives the line
        // "A\n\r", ended by the second CR, and then "B".
        if (lfOfThisLineBefore) {
          keep(kCr);
          lfOfThisLineBefore = false;
          break;
        }
        // 3. The line ends; an LF right after it is taken with it.
        if (const std::optional<char> after = next(); after && *after == kLf) ++position_;
        return;
      case kLf:
        keep(kLf);
        lfOfThisLineBefore = true;
        break;
      case kNul:
        // A dropped NUL still parts LF from CR: in "A\n", NUL, "\rB" the CR ends the line.
        lfOfThisLineBefore = false;
        break;
      case kCtrlZ:
        dataAvailable_ = false;
        return;
      default:
        keep(*byte);
        lfOfThisLineBefore = false;
    }
  }
}

std::string LineModel::readLine() {
  // Grown by hand rather than by push_back, which is not inlined here and, as the standard
  // library's, carries the fuzzer's instrumentation into every byte of the model.
  std::string line(64, '\0');
  std::size_t size = 0;
  takeLine([&line, &size](char byte) {
    // Doubling needs a size above zero to start from; the spare bytes are cut off once the line is
    // complete.
    if (size == line.size()) line.resize(2 * size);
    line[size++] = byte;
    return size;
  });
  line.resize(size);
  return line;
}

void LineModel::skipLine() {
  // The bytes are counted although none is kept, because a skipped line must fail at the same
  // length as a read one.
  std::size_t stored = 0;
  takeLine([&stored](char) { return ++stored; });
}

// Only looks at the next byte, so a line end that closes the file adds no empty line, while a NUL
// after it does. Like a read, it can throw the read failure.
bool LineModel::atEnd() {
  if (!dataAvailable_) return true;
  if (const std::optional<char> byte = next(); !byte || *byte == kCtrlZ) {
    dataAvailable_ = false;
    return true;
  }
  return false;
}

ModelReading modelReadAll(std::string_view bytes, ReadFailure failure) {
  return modelRead(bytes, std::numeric_limits<std::size_t>::max(), failure);
}

ModelReading modelRead(std::string_view bytes, std::size_t kept, ReadFailure failure,
                       std::uint64_t readAtMost) {
  LineModel file(bytes, failure);
  ModelReading reading;
  try {
    // The count is tested first, so once enough lines are read, no failure at the next line's
    // start is met.
    while (reading.count < readAtMost && !file.atEnd()) {
      if (reading.count < kept) {
        reading.lines.push_back(file.readLine());
      } else {
        file.skipLine();
      }
      // Reached only after a whole line, so a line that fails is not counted, and the lines before
      // it stay in the result.
      ++reading.count;
    }
  } catch (const RunError& error) {
    reading.error = error.number();
  }
  return reading;
}

// Skips two lines and counts the rest, at least one: five lines give 3, and a file of two fails as
// past the end. An error drops the count reached so far.
ModelCount modelCountPass(std::string_view bytes, ReadFailure failure) {
  LineModel file(bytes, failure);
  ModelCount result;
  try {
    file.skipLine();
    file.skipLine();
    do {
      file.skipLine();
      ++result.count;
    } while (!file.atEnd());
  } catch (const RunError& error) {
    return {0, error.number()};
  }
  return result;
}

// Works out modelCountPass's answer from a reading that went on to the end or an error, without
// going over the bytes again.
ModelCount countPassOf(const ModelReading& reading) {
  if (reading.error != 0) return {0, reading.error};
  if (reading.count < 3) return {0, err::inputPastEnd};
  return {reading.count - 2, 0};
}

std::vector<LineInput> trickyLineInputs() {
  // Built by count, since a NUL inside a plain literal would cut the text short when it becomes a
  // string.
  const std::string nul(1, kNul);
  std::string pairs;
  // What stands before the pairs decides their meaning: after "A\n" all 200 bytes are text, after
  // "A\r\n" they are 100 empty lines, and after "A\n" and a NUL the first pair ends the line and
  // 99 empty ones follow.
  for (int i = 0; i < 100; ++i) pairs += "\r\n";
  // A hex escape swallows all hex digits after it, so "\x1a" stands in a literal of its own before
  // "C" or "A".
  const std::vector<LineInput> pieces = {
      {"CR LF lines", "A\r\nB\r\n"},
      {"no final line end", "A\r\nB"},
      {"lone CRs", "A\rB\r"},
      {"LF is text", "A\nB\r\n"},
      {"CR after LF is text", "A\n\rB\r\n"},
      {"empty line", "A\r\n\r\n"},
      {"CR CR LF", "A\r\r\n"},
      {"NUL dropped", "A" + nul + "B\r\n"},
      {"Ctrl-Z ends the file",
       "A\r\n\x1a"
       "C\r\n"},
      {"Ctrl-Z inside a line",
       "AB\x1a"
       "CD\r\n"},
      {"LF NUL CR", "A\n" + nul + "\rB"},
      {"CR LF CR", "A\r\n\rB"},
      {"LF-only lines", "A\nB\nC\n"},
      {"NUL after the last line end", "A\r\n" + nul},
      {"LF CR first", "\n\rA\r\n"},
      {"CR LF first", "\r\nA"},
      {"text CR, then a line end", "A\n\r\rB\r\n"},
      {"CR LF pairs after a text LF", "A\n\r\n\r\n\r\nB\r\n"},
      {"CR LF pairs after a line end", "A\r\n\r\n\r\n\rB"},
      {"LF CR LF CR LF", "\n\r\n\r\n"},
      {"NUL inside CR LF pairs", "A\r\n\r" + nul + "\n\r\n"},
      {"LF NUL LF CR", "A\n" + nul + "\n\rB\r\n"},
      {"CR NUL LF", "A\r" + nul + "\nB\r"},
      {"Ctrl-Z after CR", "A\r\x1a\n"},
      {"Ctrl-Z after LF", "A\n\x1a\r"},
      {"NULs only", nul + nul + nul},
      {"CRs only", "\r\r\r\r"},
      {"LFs only", "\n\n\n"},
      {"nothing", ""},
      {"Ctrl-Z first",
       "\x1a"
       "A\r\n"},
      {"100 CR LF pairs after a text LF", "A\n" + pairs + "B\r\n"},
      {"100 CR LF pairs after a line end", "A\r\n" + pairs + "B"},
      {"100 CR LF pairs after LF NUL", "A\n" + nul + pairs + "B"},
  };
  std::vector<LineInput> inputs;
  for (const LineInput& piece : pieces) {
    inputs.push_back({piece.name + ", alone", piece.bytes});
    inputs.push_back({piece.name + ", after three lines", "one\r\ntwo\r\nthree\r\n" + piece.bytes});
    for (std::size_t offset = 0; offset < 66; ++offset) {
      // Two short lines and one of `offset` bytes before: the piece starts `offset` bytes on.
      const std::string before = "a\r\nb\r\n" + std::string(offset, 'x') + "\r\n";
      // The 8 is the 6 bytes of the two short lines plus the CR LF after the x's.
      inputs.push_back({piece.name + ", at offset " + std::to_string(offset + 8),
                        before + piece.bytes + "after\r\nlast\r\n"});
    }
  }

  // Lines of 32,766 stored bytes (the longest) and of 32,767 (too long).
  struct LongLine {
    const char* name;
    // Must return text that stores exactly `stored` bytes, NULs not counted, or the cases on
    // either side of the limit no longer meet it.
    std::string (*make)(std::size_t stored);
  };
  const LongLine longLines[] = {
      {"plain", [](std::size_t stored) { return std::string(stored, 'L'); }},
      {"100 NULs first",
       [](std::size_t stored) { return std::string(100, kNul) + std::string(stored, 'L'); }},
      {"1000 NULs inside",
       [](std::size_t stored) {
         return std::string(stored / 2, 'L') + std::string(1000, kNul) +
                std::string(stored - stored / 2, 'L');
       }},
      {"70 NULs last",
       [](std::size_t stored) { return std::string(stored, 'L') + std::string(70, kNul); }},
      {"LF CR last", [](std::size_t stored) { return std::string(stored - 2, 'L') + "\n\r"; }},
      {"LF NUL CR last",
       [](std::size_t stored) {
         return std::string(stored - 1, 'L') + "\n" + std::string(1, kNul) + "\r";
       }},
  };
  const char* const ends[] = {"\r\n", "\r", "\x1a", ""};
  for (const std::size_t stored : {kLineLimit - 1, kLineLimit}) {
    for (const LongLine& line : longLines) {
      const std::string text = line.make(stored);
      for (std::size_t offset = 0; offset < 64; ++offset) {
        // The ends take turns, 16 offsets each. With the empty one, "next" runs on in the same
        // line, unless the text has ended it already, and takes even 32,766 bytes over the limit.
        const std::string end = ends[offset % 4];
        std::string name = "line of " + std::to_string(stored) + " stored bytes, ";
        name += line.name;
        name += ", at offset " + std::to_string(offset + 8);
        name += ", ended by " + std::to_string(offset % 4);
        std::string bytes = "a\r\nb\r\n" + std::string(offset, 'y') + "\r\n";
        bytes += text;
        bytes += end;
        bytes += "next\r\n";
        inputs.push_back({name, bytes});
      }
    }
  }
  return inputs;
}

// Draws only from `random`, so a seed gives the same bytes again; adding or reordering draws
// changes what each seed yields.
std::string randomLineBytes(std::mt19937& random, std::size_t size, bool longLines) {
  std::string bytes;
  bytes.reserve(size);
  if (longLines) {
    // Lines near the limit: 32,600 to 33,000 bytes, up to 1 % of them NULs, ended at random.
    using namespace std::string_view_literals;
    // Ctrl-Z, the last, comes once in 20 line ends.
    const std::string_view ends[] = {"\r\n"sv,   "\r"sv,     "\n\r\n"sv,
                                     "\r\r\n"sv, "\n\0\r"sv, "\x1a"sv};
    while (bytes.size() < size) {
      const std::size_t length = 32600 + random() % 400;
      // From 0 to 10 in 1000. A length of 32,900 is too long without NULs, but stores about 32,571
      // bytes at the highest share.
      const unsigned nulsIn1000 = static_cast<unsigned>(random() % 11);
      for (std::size_t i = 0; i < length; ++i) {
        bytes += random() % 1000 < nulsIn1000 ? kNul : 'a';
      }
      bytes += random() % 20 == 0 ? ends[5] : ends[random() % 5];
    }
    // The last line usually runs over the size asked for and is cut, perhaps in its middle.
    bytes.resize(size);
    return bytes;
  }
  // Out of 256: the bytes of the line rules, and plain text.
  struct Weight {
    char byte;
    unsigned weight;
  };
  // The weights add up to 256, the range of the pick. A pick of 150 passes CR (80 left) and LF (10
  // left) and falls on NUL.
  const Weight weights[] = {{kCr, 70}, {kLf, 70}, {kNul, 40}, {kCtrlZ, 2}, {'a', 74}};
  for (std::size_t i = 0; i < size; ++i) {
    unsigned pick = static_cast<unsigned>(random() % 256);
    char byte = 'a';
    for (const Weight& weight : weights) {
      if (pick < weight.weight) {
        byte = weight.byte;
        break;
      }
      pick -= weight.weight;
    }
    bytes += byte;
  }
  return bytes;
}

}  // namespace jxkvsx::testing
