// The count pass over arbitrary bytes, held to the line rules read one byte at a time: every
// count kernel, the text file's count of its remaining lines with the host's reads cut into
// pieces, and the count pass's capped total give what the rules give, errors included.
//
// Input: u16 the size of the pieces, less 1 (no smaller than a 2,048th of the log), then the
// log (fuzz_input.h: a repeat count reaches lines of 32,767 bytes and logs past one read buffer
// cheaply).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/log_scanner.h"
#include "base/run_error.h"
#include "files/line_counter.h"
#include "files/text_file.h"
#include "fuzz_input.h"
#include "testing/fakes.h"
#include "testing/line_model.h"

// libFuzzer's hook for a traced comparison of two 64-bit values.
extern "C" void __sanitizer_cov_trace_cmp8(std::uint64_t left, std::uint64_t right);

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Lines counted by one kernel, or 5 for a line too long; each piece in a buffer of its own
// size, so that a read past either end of it is caught. The pieces but the last all have the
// same size and take turns in one buffer: one allocation for each would cost more than the
// kernels.
jxkvsx::testing::ModelCount byKernel(jxkvsx::LineCounter counter, std::string_view bytes,
                                     std::size_t piece) {
  jxkvsx::LineCount count;
  std::vector<char> whole(std::min(piece, bytes.size()));
  std::vector<char> last;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t size = std::min(piece, bytes.size() - at);
    std::vector<char>& stretch = size == whole.size() ? whole : last;
    stretch.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    const std::uint64_t before = count.offset;
    const jxkvsx::CountStop stop =
        counter(stretch.data(), size, jxkvsx::TextFile::kLineLimit, count);
    // The kernels are built without comparison tracing (CMakeLists.txt), which cost two thirds
    // of this target; this is the one compare of theirs worth the fuzzer's while, how far the
    // open line is from the limit, from which it learns to make lines of 32,767 bytes.
    __sanitizer_cov_trace_cmp8(count.lineStored, jxkvsx::TextFile::kLineLimit);
    if (stop == jxkvsx::CountStop::lineTooLong) return {0, jxkvsx::err::illegalFunctionCall};
    if (stop == jxkvsx::CountStop::ctrlZ) {
      check(bytes[at + static_cast<std::size_t>(count.offset - before)] == '\x1a');
      break;
    }
    check(count.offset - before == size);
    at += size;
  }
  return {jxkvsx::linesCounted(count), 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jxkvsx::fuzzing::InputReader input(data, size);
  const std::size_t chosen = std::size_t{1} + input.u16();
  const std::string bytes = jxkvsx::fuzzing::takeFile(input);
  const std::size_t piece = jxkvsx::fuzzing::readPieceFor(chosen, bytes.size());

  // The lines that reading until the end test gives, by the rules, counted without being held.
  const jxkvsx::testing::ModelReading reading = jxkvsx::testing::modelRead(bytes, 0);
  const jxkvsx::testing::ModelCount lines{reading.error == 0 ? reading.count : 0, reading.error};
  for (const jxkvsx::NamedLineCounter& counter : jxkvsx::availableLineCounters()) {
    check(byKernel(counter.counter, bytes, piece) == lines);
  }

  jxkvsx::testing::MemoryFileSystem files;
  files.addFile("/LOG.TXT", bytes);
  files.readPiece = [piece](int) { return piece; };
  jxkvsx::TextFile file(files, jxkvsx::testing::fakeDrives());
  jxkvsx::testing::ModelCount bulk;
  try {
    file.openForInput("LOG.TXT");
    bulk.count = file.skipRemainingLines(nullptr);
    file.close();
  } catch (const jxkvsx::RunError& error) {
    bulk = {0, error.number()};
  }
  check(bulk == lines);

  // The count pass's rules on the same reading: the bytes are read once for both.
  jxkvsx::testing::ModelCount total = jxkvsx::testing::countPassOf(reading);
  total.count = std::min<std::uint64_t>(total.count, jxkvsx::kLineTotalCap);
  jxkvsx::testing::ModelCount counted;
  try {
    jxkvsx::TextFile again(files, jxkvsx::testing::fakeDrives());
    counted.count = static_cast<std::uint64_t>(jxkvsx::countLogLines(again, "LOG.TXT", nullptr));
  } catch (const jxkvsx::RunError& error) {
    counted = {0, error.number()};
  }
  check(counted == total);
  return 0;
}
