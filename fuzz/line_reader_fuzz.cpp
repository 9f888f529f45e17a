// The line reader over arbitrary bytes: readLine and skipLine agree, no line holds a NUL or a
// line-ending CR, no line reaches the limit, and the file's bytes are accounted for.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/text_file.h"
#include "base/run_error.h"
#include "testing/fakes.h"

namespace {

struct Reading {
  std::vector<std::string> lines;
  int error = 0;
};

Reading readAll(const std::string& bytes, bool skip) {
  jxkvsx::testing::MemoryFileSystem files;
  files.addFile("/F", bytes);
  jxkvsx::TextFile file(files);
  Reading reading;
  try {
    file.openForInput("F");
    std::string line;
    while (!file.atEnd()) {
      if (skip) {
        file.skipLine();
        reading.lines.emplace_back();
      } else {
        file.readLine(line);
        reading.lines.push_back(line);
      }
    }
    // Past the end, a read always fails with 62.
    file.readLine(line);
    std::abort();
  } catch (const jxkvsx::RunError& error) {
    reading.error = error.number();
  }
  return reading;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const Reading read = readAll(bytes, false);
  const Reading skipped = readAll(bytes, true);
  check(read.error == skipped.error);
  check(read.lines.size() == skipped.lines.size());
  check(read.error == jxkvsx::err::inputPastEnd || read.error == jxkvsx::err::illegalFunctionCall);
  std::size_t stored = 0;
  for (const std::string& line : read.lines) {
    check(line.size() < jxkvsx::TextFile::kLineLimit);
    check(line.find('\0') == std::string::npos);
    check(line.find('\x1a') == std::string::npos);
    // A CR inside a line always follows an LF of that line.
    for (std::size_t i = line.find('\r'); i != std::string::npos; i = line.find('\r', i + 1)) {
      check(i > 0 && line[i - 1] == '\n');
    }
    stored += line.size();
  }
  // Every stored byte came from the file, and the bytes before any Ctrl-Z that are neither NUL
  // nor line-ending CR or LF are all there.
  const std::string beforeEof = bytes.substr(0, bytes.find('\x1a'));
  check(stored <= beforeEof.size());
  if (read.error == jxkvsx::err::inputPastEnd) {
    std::size_t text = 0;
    for (char c : beforeEof) text += c != '\0' && c != '\r' && c != '\n';
    std::size_t storedText = 0;
    for (const std::string& line : read.lines) {
      for (char c : line) storedText += c != '\r' && c != '\n';
    }
    check(storedText == text);
  }
  return 0;
}
