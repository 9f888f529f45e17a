#include "files/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "files/line_counter.h"
#include "testing/fakes.h"
#include "testing/line_model.h"

namespace jxkvsx {
namespace {

using testing::MemoryFileSystem;

// Reads every line of `bytes` as the count pass and the scan pass do: readLine until atEnd.
struct ReadResult {
  std::vector<std::string> lines;
  int error = 0;  // the error number that ended the reading, if any
};

ReadResult readAll(const std::string& bytes, int extraReads = 0) {
  MemoryFileSystem files;
  files.addFile("/LOG.TXT", bytes);
  TextFile file(files, testing::fakeDrives());
  ReadResult result;
  try {
    file.openForInput("LOG.TXT");
    while (!file.atEnd())
      result.lines.push_back([&] {
        std::string line;
        file.readLine(line);
        return line;
      }());
    for (int i = 0; i < extraReads; ++i) {
      std::string line;
      file.readLine(line);
      result.lines.push_back(line);
    }
  } catch (const RunError& error) {
    result.error = error.number();
  }
  return result;
}

TEST(TextFile, LineEndsAndSpecialBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF", "A\r\nB\r\n", {"A", "B"}},
      {"no final line end", "A\r\nB", {"A", "B"}},
      {"lone CR", "A\rB\r", {"A", "B"}},
      {"LF is text", "A\nB\r\n", {"A\nB"}},
      {"CR after LF is text", "A\n\rB\r\n", {"A\n\rB"}},
      {"empty line", "A\r\n\r\n", {"A", ""}},
      {"CR CR LF", "A\r\r\n", {"A", ""}},
      {"NUL dropped", std::string("A\0B\r\n", 5), {"AB"}},
      {"Ctrl-Z ends the file",
       "A\r\n\x1a"
       "C\r\n",
       {"A"}},
      {"Ctrl-Z inside a line",
       "AB\x1a"
       "CD\r\n",
       {"AB"}},
      {"LF NUL CR: the CR ends the line", std::string("A\n\0\rB", 5), {"A\n", "B"}},
      {"CR LF CR: the LF belongs to the line before", "A\r\n\rB", {"A", "", "B"}},
      {"LF-only file is one line", "A\nB\nC\n", {"A\nB\nC\n"}},
      {"NUL after the last line end is one more line", std::string("A\r\n\0", 4), {"A", ""}},
      {"empty file", "", {}},
      {"Ctrl-Z first",
       "\x1a"
       "A\r\n",
       {}},
  };
  for (const Case& c : cases) {
    const ReadResult result = readAll(c.bytes);
    EXPECT_EQ(result.error, 0) << "case " << c.name;
    EXPECT_EQ(result.lines, c.lines) << "case " << c.name;
  }
}

TEST(TextFile, ReadPastTheEndIs62) {
  for (const std::string& bytes : {std::string(), std::string("A\r\n"), std::string("A"),
                                   std::string("A\r\n\x1a"
                                               "B")}) {
    EXPECT_EQ(readAll(bytes, 1).error, err::inputPastEnd) << "bytes " << bytes;
  }
}

TEST(TextFile, LongLinesAcrossBuffersAndTheLimit) {
  const std::string line300(300, 'x');
  EXPECT_EQ(readAll(line300 + "\r\n").lines, std::vector<std::string>{line300});
  const std::string longest(TextFile::kLineLimit - 1, 'y');
  EXPECT_EQ(readAll(longest + "\r\n" + "z").lines, (std::vector<std::string>{longest, "z"}));
  // NULs are not stored, so they do not count toward the limit.
  EXPECT_EQ(readAll(longest + std::string(3, '\0') + "\r\n").lines,
            std::vector<std::string>{longest});
  EXPECT_EQ(readAll(std::string(TextFile::kLineLimit, 'y') + "\r\n").error,
            err::illegalFunctionCall);
  EXPECT_EQ(readAll(std::string(200000, 'y')).error, err::illegalFunctionCall);
  // Line ends split over the read buffer's edge: CR | LF, and LF | CR (the CR is text).
  std::string lines;
  while (lines.size() + 100 < TextFile::kReadBufferSize) lines += std::string(98, 'x') + "\r\n";
  const std::string filler(TextFile::kReadBufferSize - 1 - lines.size(), 'a');
  const ReadResult crLf = readAll(lines + filler + "\r\nB\r\n");
  ASSERT_EQ(crLf.lines.size(), lines.size() / 100 + 2);
  EXPECT_EQ(crLf.lines[crLf.lines.size() - 2], filler);
  EXPECT_EQ(crLf.lines.back(), "B");
  const ReadResult lfCr = readAll(lines + filler + "\n\rB\r\n");
  ASSERT_EQ(lfCr.lines.size(), lines.size() / 100 + 1);
  EXPECT_EQ(lfCr.lines.back(), filler + "\n\rB");
}

TEST(TextFile, SkipLineFollowsTheSameRules) {
  const std::string bytes = std::string(
      "A\n\rB\r\n\r\nC\0\rD\x1a"
      "E\r\n",
      16);
  MemoryFileSystem files;
  files.addFile("/LOG", bytes);
  TextFile file(files, testing::fakeDrives());
  file.openForInput("LOG");
  int lines = 0;
  while (!file.atEnd()) {
    file.skipLine();
    ++lines;
  }
  EXPECT_EQ(lines, static_cast<int>(readAll(bytes).lines.size()));
  EXPECT_EQ(lines, 4);
}

// Lines counted by skipRemainingLines, or the error that ended it; the host's reads return at
// most `piece` bytes when it is not 0, and fail with an I/O error from read call `failingRead`
// on.
ReadResult countedInBulk(const std::string& bytes, std::size_t piece = 0, int failingRead = -1) {
  MemoryFileSystem files;
  files.addFile("/LOG.TXT", bytes);
  if (piece != 0) files.readPiece = [piece](int) { return piece; };
  if (failingRead >= 0) {
    files.failOn("/LOG.TXT", MemoryFileSystem::Operation::read, HostError::ioError, failingRead);
  }
  TextFile file(files, testing::fakeDrives());
  ReadResult result;
  try {
    file.openForInput("LOG.TXT");
    result.lines.resize(file.skipRemainingLines(nullptr));
  } catch (const RunError& error) {
    result.error = error.number();
  }
  return result;
}

// Plain lines of 98 bytes and CR LF, then one shorter line, so that `piece` starts at byte
// `at`; then plain lines again up to about two more buffers.
std::string withPieceAt(std::size_t at, const std::string& piece) {
  std::string bytes;
  while (bytes.size() + 200 < at) bytes += std::string(98, 'x') + "\r\n";
  if (bytes.size() < at) bytes += std::string(at - bytes.size() - 2, 'y') + "\r\n";
  bytes += piece;
  while (bytes.size() < at + 2 * TextFile::kReadBufferSize) {
    bytes += std::string(40 + bytes.size() % 41, 'z') + "\r\n";
  }
  return bytes;
}

TEST(TextFile, BulkSkipCountsTheLinesOfTheLineReader) {
  constexpr std::size_t edge = TextFile::kReadBufferSize;
  const std::string nul(1, '\0');
  const std::string longest(TextFile::kLineLimit - 1, 'L');
  struct Case {
    const char* name;
    std::size_t at;
    std::string piece;
  };
  const Case cases[] = {
      {"CR | LF at the buffer's edge", edge - 3, "ab\r\ncd\r\n"},
      {"CR at the buffer's last byte, then CR", edge - 3, "ab\r\rcd\r\n"},
      {"LF | CR at the buffer's edge: the CR is text", edge - 3, "ab\n\rcd\r\n"},
      {"LF CR inside a buffer", 5000, "ab\n\rcd\r\n"},
      {"CR LF CR: an empty line", 5000, "ab\r\n\rcd\r\n"},
      {"CR LF CR at the edge", edge - 2, "\r\n\rcd\r\n"},
      {"CR CR LF", edge - 40, "ab\r\r\ncd\r\n"},
      {"LF text and LF line ends", 3000, "a\nb\nc\n\r\n\n\n\r\n"},
      {"NULs in a line", 7000, "a" + nul + "b" + nul + nul + "\r\n"},
      {"NUL between LF and CR: the CR ends the line", 7000, "a\n" + nul + "\rb\r\n"},
      {"NUL line after CR LF", edge - 1, nul + "\r\n"},
      {"NUL at the buffer's edge", edge - 2, "a" + nul + "b\r\n"},
      {"Ctrl-Z at a line start ends the file", 9000,
       "\x1a"
       "more\r\n"},
      {"Ctrl-Z inside a line ends the file", 9000,
       "ab\x1a"
       "cd\r\n"},
      {"Ctrl-Z at the buffer's edge", edge, "\x1a\r\n"},
      {"longest line across the edge", edge - 1000, longest + "\r\n"},
      {"longest line and NULs", edge - 1000, longest + nul + nul + "\r\n"},
      {"longest line, LF and CR in it", edge - 5, longest.substr(2) + "\n\r\r\n"},
      {"line at the limit", edge - 1000, longest + "L\r\n"},
      {"line at the limit made of LFs", 100, std::string(TextFile::kLineLimit, '\n') + "\r\n"},
  };
  for (const Case& c : cases) {
    const std::string bytes = withPieceAt(c.at, c.piece);
    const ReadResult lines = readAll(bytes);
    const ReadResult bulk = countedInBulk(bytes);
    EXPECT_EQ(bulk.error, lines.error) << c.name;
    // After an error the bulk skip has no count to give.
    if (lines.error == 0) {
      EXPECT_EQ(bulk.lines.size(), lines.lines.size()) << c.name;
    }
  }
  // A file that ends in a line without a line end, or in a lone CR.
  for (const std::string end : {"tail", "tail\r", "tail\n", "\r\n\r\n"}) {
    const std::string bytes = withPieceAt(100, "ab\r\n") + end;
    EXPECT_EQ(countedInBulk(bytes).lines.size(), readAll(bytes).lines.size()) << end;
  }
}

// The bulk skip, with the host's reads cut into pieces of every kind, counts the lines that the
// line rules read one byte at a time give, or fails as they do.
TEST(TextFile, BulkSkipFollowsTheLineRulesWhateverTheReads) {
  const std::size_t pieces[] = {0, 1, 64, 100, 4103};
  for (const testing::LineInput& input : testing::trickyLineInputs()) {
    const testing::ModelReading expected = testing::modelReadAll(input.bytes);
    for (const std::size_t piece : pieces) {
      if (piece == 1 && input.bytes.size() > 1000) continue;
      const ReadResult bulk = countedInBulk(input.bytes, piece);
      EXPECT_EQ(bulk.error, expected.error) << input.name << ", pieces of " << piece;
      if (expected.error == 0) {
        EXPECT_EQ(bulk.lines.size(), expected.lines.size())
            << input.name << ", pieces of " << piece;
      }
    }
  }
}

// A read that the host refuses ends the bulk skip with its error exactly when the rules need a
// byte it would have given; a line too long, or a Ctrl-Z, before that byte comes first.
TEST(TextFile, BulkSkipMeetsAFailedReadWhereTheRulesDo) {
  std::mt19937 random(4242);
  int failed = 0;
  for (int round = 0; round < 400; ++round) {
    const bool longLines = round % 10 == 0;
    const std::string bytes =
        testing::randomLineBytes(random, longLines ? 70000 : random() % 3000, longLines);
    const std::size_t piece = 1 + random() % (longLines ? 20000 : 300);
    const int failingRead = static_cast<int>(random() % (bytes.size() / piece + 2));
    // Read k starts at byte k * piece, or finds the end of the file once they are all read.
    const std::size_t reads = (bytes.size() + piece - 1) / piece + 1;
    testing::ReadFailure failure;
    if (static_cast<std::size_t>(failingRead) < reads) {
      failure = {std::min(static_cast<std::size_t>(failingRead) * piece, bytes.size()),
                 err::deviceIoError};
    }
    const testing::ModelReading expected = testing::modelReadAll(bytes, failure);
    const ReadResult bulk = countedInBulk(bytes, piece, failingRead);
    failed += expected.error == err::deviceIoError;
    EXPECT_EQ(bulk.error, expected.error) << "round " << round;
    if (expected.error == 0) {
      EXPECT_EQ(bulk.lines.size(), expected.lines.size()) << "round " << round;
    }
  }
  EXPECT_GT(failed, 50) << "most rounds should meet the failed read";
}

TEST(TextFile, OutputReplacesAndBuffers512Bytes) {
  MemoryFileSystem files;
  files.addFile("/OUT.TXT", std::string(2000, 'o'));
  TextFile file(files, testing::fakeDrives());
  file.openForOutput("OUT.TXT");
  file.putText(std::string(512, 'a'));
  EXPECT_EQ(files.contents("/OUT.TXT"), "") << "a full buffer waits for the next byte";
  file.putText("b");
  EXPECT_EQ(files.contents("/OUT.TXT"), std::string(512, 'a'));
  file.putLineEnd();
  file.close();
  EXPECT_EQ(files.contents("/OUT.TXT"), std::string(512, 'a') + "b\r\n");
  file.close();  // closing a closed file does nothing
  EXPECT_FALSE(file.isOpen());
}

TEST(TextFile, FailedWritesLoseTheirBufferAndKeepWhatWasWritten) {
  MemoryFileSystem files;
  files.addDirectory("/");
  files.failOn("/R.TXT", MemoryFileSystem::Operation::write, HostError::diskFull, 2);
  TextFile file(files, testing::fakeDrives());
  file.openForOutput("R.TXT");
  try {
    file.putText(std::string(512 * 3 + 1, 'r'));
    FAIL() << "the third buffer should not fit";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::diskFull);
  }
  EXPECT_EQ(files.contents("/R.TXT").size(), 1024u);
  // The failed buffer counts as written, so closing writes nothing more.
  const std::size_t writes = files.log.size();
  file.close();
  EXPECT_EQ(files.contents("/R.TXT").size(), 1024u);
  EXPECT_EQ(files.log.size(), writes + 1) << "only the close";

  MemoryFileSystem shortDisk;
  shortDisk.failOn("/S.TXT", MemoryFileSystem::Operation::write, HostError::none);
  TextFile second(shortDisk, testing::fakeDrives());
  second.openForOutput("S.TXT");
  second.putText("abcd");
  try {
    second.close();
    FAIL() << "a short write is a full disk";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::diskFull);
  }
  EXPECT_FALSE(second.isOpen());
}

TEST(TextFile, OpenErrors) {
  MemoryFileSystem files;
  files.addFile("/BBS/LOG.TXT", "x\r\n");
  files.addFile("/BBS/RO.TXT", "keep", 0444);
  files.addNode("/BBS/PIPE.FIF", FileKind::fifo);
  files.addNode("/dev/null", FileKind::characterDevice);
  files.addFile("/BBS/FILE", "");
  struct Case {
    const char* path;
    bool forOutput;
    int error;
  };
  const Case cases[] = {
      {"C:\\BBS\\NOFILE.TXT", false, err::fileNotFound},
      {"C:\\NOSUCHDIR\\X.TXT", false, err::pathNotFound},
      {"C:\\NOSUCHDIR\\X.TXT", true, err::pathNotFound},
      {"\\BBS\\FILE\\X.TXT", true, err::pathNotFound},
      {"C:\\BBS", false, err::pathFileAccessError},
      {"C:\\BBS", true, err::pathFileAccessError},
      {"C:\\BBS\\", true, err::pathFileAccessError},
      {"C:\\BBS\\RO.TXT", true, err::pathFileAccessError},
      {"C:\\BBS\\PIPE.FIF", false, err::pathFileAccessError},
      {"C:\\BBS\\PIPE.FIF", true, err::pathFileAccessError},
      {"\\DEV\\NULL", false, err::pathFileAccessError},
      {"LPT1:REPORT", true, err::deviceUnavailable},
      // A device's name as the file name, for the log as for the report: no file is made.
      {"NUL", true, err::deviceUnavailable},
      {"C:\\BBS\\aux.log", false, err::deviceUnavailable},
      {"\\BBS\\Com1.Bbs", true, err::deviceUnavailable},
      {"REPORT.B*S", true, err::badFileName},
      {"", false, err::badFileNameOrNumber},
  };
  for (const Case& c : cases) {
    TextFile file(files, testing::fakeDrives());
    try {
      c.forOutput ? file.openForOutput(c.path) : file.openForInput(c.path);
      ADD_FAILURE() << "case " << c.path << " opened";
    } catch (const RunError& error) {
      EXPECT_EQ(error.number(), c.error) << "case " << c.path << (c.forOutput ? " output" : "");
    }
    EXPECT_FALSE(file.isOpen()) << "case " << c.path;
  }
  EXPECT_EQ(files.contents("/BBS/RO.TXT"), "keep");
  EXPECT_EQ(
      std::count_if(files.log.begin(), files.log.end(),
                    [](const std::string& entry) { return entry.rfind("openWrite", 0) == 0; }),
      0);
  TextFile devNull(files, testing::fakeDrives());
  devNull.openForOutput("\\dev\\null");
  devNull.putText("gone");
  devNull.close();
}

TEST(TextFile, HostErrorsMapThroughTheTable) {
  struct Case {
    MemoryFileSystem::Operation operation;
    HostError hostError;
    int number;
  };
  const Case cases[] = {
      {MemoryFileSystem::Operation::openRead, HostError::ioError, err::deviceIoError},
      // Out of descriptors, or a link loop, is a refusal like any other: 53 for input.
      {MemoryFileSystem::Operation::openRead, HostError::tooManyOpenFiles, err::fileNotFound},
      {MemoryFileSystem::Operation::openRead, HostError::linkLoop, err::fileNotFound},
      {MemoryFileSystem::Operation::openWrite, HostError::tooManyOpenFiles, err::tooManyFiles},
      {MemoryFileSystem::Operation::openWrite, HostError::linkLoop, err::tooManyFiles},
      {MemoryFileSystem::Operation::openRead, HostError::accessDenied, err::pathFileAccessError},
      {MemoryFileSystem::Operation::openRead, HostError::inUse, err::permissionDenied},
      {MemoryFileSystem::Operation::openRead, HostError::notReady, err::diskNotReady},
      {MemoryFileSystem::Operation::openRead, HostError::wrongMedium, err::diskMediaError},
      {MemoryFileSystem::Operation::openRead, HostError::noSuchDevice, err::deviceUnavailable},
      {MemoryFileSystem::Operation::openRead, HostError::other, err::fileNotFound},
      {MemoryFileSystem::Operation::read, HostError::ioError, err::deviceIoError},
      {MemoryFileSystem::Operation::read, HostError::isDirectory, err::pathFileAccessError},
      {MemoryFileSystem::Operation::read, HostError::inUse, err::permissionDenied},
      {MemoryFileSystem::Operation::openWrite, HostError::readOnlyDisk, err::permissionDenied},
      {MemoryFileSystem::Operation::openWrite, HostError::inUse, err::permissionDenied},
      // A full disk refuses only what is created: for input it is any other refusal.
      {MemoryFileSystem::Operation::openRead, HostError::diskFull, err::fileNotFound},
      {MemoryFileSystem::Operation::openRead, HostError::quotaExceeded, err::fileNotFound},
      {MemoryFileSystem::Operation::openWrite, HostError::diskFull, err::tooManyFiles},
      {MemoryFileSystem::Operation::openWrite, HostError::quotaExceeded, err::tooManyFiles},
      {MemoryFileSystem::Operation::openWrite, HostError::other, err::tooManyFiles},
      {MemoryFileSystem::Operation::write, HostError::diskFull, err::diskFull},
      {MemoryFileSystem::Operation::write, HostError::fileTooLarge, err::diskFull},
      {MemoryFileSystem::Operation::write, HostError::ioError, err::deviceIoError},
      {MemoryFileSystem::Operation::write, HostError::readOnlyDisk, err::permissionDenied},
      {MemoryFileSystem::Operation::write, HostError::other, err::pathFileAccessError},
      {MemoryFileSystem::Operation::close, HostError::ioError, err::deviceIoError},
      // Memory the host lacks is the run's: 14 whichever call found it gone.
      {MemoryFileSystem::Operation::openRead, HostError::outOfMemory, err::outOfStringSpace},
      {MemoryFileSystem::Operation::read, HostError::outOfMemory, err::outOfStringSpace},
      {MemoryFileSystem::Operation::openWrite, HostError::outOfMemory, err::outOfStringSpace},
      {MemoryFileSystem::Operation::write, HostError::outOfMemory, err::outOfStringSpace},
      {MemoryFileSystem::Operation::close, HostError::outOfMemory, err::outOfStringSpace},
      {MemoryFileSystem::Operation::openWrite, HostError::alreadyExists, err::tooManyFiles},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.addFile("/F.TXT", "line\r\n");
    files.failOn("/F.TXT", c.operation, c.hostError);
    TextFile file(files, testing::fakeDrives());
    const bool output = c.operation == MemoryFileSystem::Operation::openWrite ||
                        c.operation == MemoryFileSystem::Operation::write ||
                        c.operation == MemoryFileSystem::Operation::close;
    int seen = 0;
    try {
      if (output) {
        file.openForOutput("F.TXT");
        file.putText("x");
        file.close();
      } else {
        file.openForInput("F.TXT");
        std::string line;
        file.readLine(line);
      }
    } catch (const RunError& error) {
      seen = error.number();
    }
    EXPECT_EQ(seen, c.number) << "case host error " << static_cast<int>(c.hostError)
                              << " operation " << static_cast<int>(c.operation);
    EXPECT_FALSE(file.isOpen() && output && seen != 0 &&
                 c.operation != MemoryFileSystem::Operation::write);
  }
}

// A link loop met while the path is looked up, at the file or at a directory on the way, is no
// missing directory (76): it is refused as input (53) or as output (67).
TEST(TextFile, LinkLoopsInThePathAreRefusals) {
  struct Case {
    const char* looping;  // the host path whose lookup meets the loop
    const char* path;
    bool forOutput;
    int error;
  };
  const Case cases[] = {
      {"/BBS/LOG.TXT", "\\BBS\\LOG.TXT", false, err::fileNotFound},
      {"/BBS/LOG.TXT", "\\BBS\\LOG.TXT", true, err::tooManyFiles},
      {"/BBS", "\\BBS\\LOG.TXT", false, err::fileNotFound},
      {"/BBS", "\\BBS\\LOG.TXT", true, err::tooManyFiles},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.addFile("/BBS/LOG.TXT", "x\r\n");
    files.failOn(c.looping, MemoryFileSystem::Operation::status, HostError::linkLoop);
    TextFile file(files, testing::fakeDrives());
    int seen = 0;
    try {
      c.forOutput ? file.openForOutput(c.path) : file.openForInput(c.path);
    } catch (const RunError& error) {
      seen = error.number();
    }
    EXPECT_EQ(seen, c.error) << "case " << c.looping << (c.forOutput ? " output" : " input");
    EXPECT_EQ(files.contents("/BBS/LOG.TXT"), "x\r\n");
  }
}

TEST(TextFile, ReportNeverReplacesAProtectedFile) {
  MemoryFileSystem files;
  files.addFile("/BBS/LOG.TXT", "the log\r\n");
  files.addLink("/BBS/ALIAS.TXT", "/BBS/LOG.TXT");
  files.setWorkingDirectory("/BBS");
  TextFile file(files, testing::fakeDrives());
  file.openForInput("LOG.TXT");
  const FileIdentity log = file.identity();
  file.close();
  for (const char* path : {"LOG.TXT", "log.txt", "C:\\BBS\\..\\BBS\\.\\Log.Txt", "ALIAS.TXT"}) {
    try {
      file.openForOutput(path, std::span(&log, 1));
      ADD_FAILURE() << "case " << path << " opened";
    } catch (const RunError& error) {
      EXPECT_EQ(error.number(), err::pathFileAccessError) << "case " << path;
    }
  }
  EXPECT_EQ(files.contents("/BBS/LOG.TXT"), "the log\r\n");
  EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "openWrite /BBS/LOG.TXT"), 0);
}

// A host may return fewer bytes than asked: every line end, NUL and Ctrl-Z that a short read
// leaves at the buffer's edge reads as it does inside the buffer.
TEST(TextFile, ShortHostReadsGiveTheSameLines) {
  const std::string bytes = std::string(
      "A\r\nB\rC\n\rD\r\r\n\r\nE\0F\r\n\nG\r\n\0\r\n"
      "H\x1a"
      "I\r\n",
      31);
  const std::vector<std::string> whole = {"A", "B", "C\n\rD", "", "", "EF", "\nG", "", "H"};
  ASSERT_EQ(readAll(bytes).lines, whole);
  for (std::size_t piece = 1; piece <= 7; ++piece) {
    MemoryFileSystem files;
    files.readPiece = [piece](int) { return piece; };
    files.addFile("/LOG.TXT", bytes);
    TextFile file(files, testing::fakeDrives());
    std::vector<std::string> lines;
    file.openForInput("LOG.TXT");
    while (!file.atEnd()) {
      lines.emplace_back();
      file.readLine(lines.back());
    }
    file.close();
    EXPECT_EQ(lines, whole) << "pieces of " << piece;
    file.openForInput("LOG.TXT");
    EXPECT_EQ(file.skipRemainingLines(nullptr), whole.size()) << "pieces of " << piece;
    // In pieces of 1 byte, each pass reads up to the Ctrl-Z, the 28th byte, and nothing after it.
    if (piece == 1) {
      EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "read /LOG.TXT"), 2 * 28);
    }
  }
}

// The paths of the inputs are looked at again when the report is opened: a file put in the
// place of one read earlier is protected too, and a path that names nothing then protects
// nothing.
TEST(TextFile, ReportNeverReplacesWhatAProtectedPathNamesNow) {
  MemoryFileSystem files;
  files.addFile("/BBS/LOG.TXT", "the log\r\n");
  files.addFile("/BBS/JXKVSX.CFG", "the configuration\r\n");
  files.setWorkingDirectory("/BBS");
  TextFile file(files, testing::fakeDrives());
  file.openForInput("LOG.TXT");
  const FileIdentity opened = file.identity();
  file.close();
  // The log replaced by another file of the same bytes, as a rotation or an editor's save does.
  files.remove("/BBS/LOG.TXT");
  files.addFile("/BBS/LOG.TXT", "the log\r\n");
  const std::string_view paths[] = {"jxkvsx.cfg", "LOG.TXT"};
  for (const char* path : {"LOG.TXT", "Jxkvsx.Cfg", ".\\log.txt"}) {
    try {
      file.openForOutput(path, std::span(&opened, 1), paths);
      ADD_FAILURE() << "case " << path << " opened";
    } catch (const RunError& error) {
      EXPECT_EQ(error.number(), err::pathFileAccessError) << "case " << path;
    }
    EXPECT_FALSE(file.isOpen()) << "case " << path;
  }
  EXPECT_EQ(files.contents("/BBS/LOG.TXT"), "the log\r\n");
  EXPECT_EQ(files.contents("/BBS/JXKVSX.CFG"), "the configuration\r\n");
  EXPECT_EQ(
      std::count_if(files.log.begin(), files.log.end(),
                    [](const std::string& entry) { return entry.rfind("openWrite", 0) == 0; }),
      0);
  // Paths that name nothing now: a log rotated away, a directory gone.
  const std::string_view gone[] = {"GONE.LOG", "NODIR\\X.LOG", "LPT1:"};
  file.openForOutput("REPORT.BBS", std::span(&opened, 1), gone);
  file.putText("report");
  file.close();
  EXPECT_EQ(files.contents("/BBS/REPORT.BBS"), "report");
}

// A report created anew is no input, even when the host gives it the number of an input
// deleted since it was read.
TEST(TextFile, ANewReportMayTakeTheNumberOfADeletedInput) {
  MemoryFileSystem files;
  files.addFile("/BBS/LOG.TXT", "the log\r\n");
  files.setWorkingDirectory("/BBS");
  TextFile file(files, testing::fakeDrives());
  file.openForInput("LOG.TXT");
  const FileIdentity opened = file.identity();
  file.close();
  files.remove("/BBS/LOG.TXT");
  files.reuseInode(opened.inode);
  const std::string_view paths[] = {"LOG.TXT"};
  file.openForOutput("REPORT.BBS", std::span(&opened, 1), paths);
  EXPECT_EQ(file.identity(), opened) << "the host gave the new file the deleted log's number";
  file.putText("report");
  file.close();
  EXPECT_EQ(files.contents("/BBS/REPORT.BBS"), "report");
}

// Memory that runs out while a path is looked up (a name's status, a directory's listing) is
// error 14, for the log as for the report: never a missing file or a create that failed.
TEST(TextFile, MemoryRunningOutInTheLookupIs14) {
  struct Case {
    const char* failing;  // the host path whose call finds no memory
    MemoryFileSystem::Operation operation;
    const char* path;
    bool forOutput;
  };
  const Case cases[] = {
      // The listing is needed for a name in another case, and for a report not there yet.
      {"/BBS", MemoryFileSystem::Operation::list, "\\BBS\\log.txt", false},
      {"/BBS", MemoryFileSystem::Operation::list, "\\BBS\\NEW.BBS", true},
      {"/BBS", MemoryFileSystem::Operation::status, "\\BBS\\LOG.TXT", false},
      {"/BBS", MemoryFileSystem::Operation::status, "\\BBS\\NEW.BBS", true},
      {"/BBS/LOG.TXT", MemoryFileSystem::Operation::status, "\\BBS\\LOG.TXT", false},
      {"/BBS/LOG.TXT", MemoryFileSystem::Operation::status, "\\BBS\\LOG.TXT", true},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.addFile("/BBS/LOG.TXT", "x\r\n");
    files.failOn(c.failing, c.operation, HostError::outOfMemory);
    TextFile file(files, testing::fakeDrives());
    int seen = 0;
    try {
      c.forOutput ? file.openForOutput(c.path) : file.openForInput(c.path);
    } catch (const RunError& error) {
      seen = error.number();
    }
    EXPECT_EQ(seen, err::outOfStringSpace) << "case " << c.failing << " " << c.path;
    EXPECT_FALSE(file.isOpen()) << "case " << c.path;
    EXPECT_FALSE(files.exists("/BBS/NEW.BBS")) << "case " << c.path;
  }
}

// A protected path that cannot be looked at for want of memory protects what it may name: the
// report is not opened, where a path that names nothing lets it be written.
TEST(TextFile, MemoryRunningOutWhileAProtectedPathIsLookedAtIs14) {
  MemoryFileSystem files;
  files.addFile("/BBS/LOG.TXT", "the log\r\n");
  files.setWorkingDirectory("/BBS");
  files.failOn("/BBS/LOG.TXT", MemoryFileSystem::Operation::status, HostError::outOfMemory);
  TextFile file(files, testing::fakeDrives());
  const std::string_view paths[] = {"LOG.TXT"};
  try {
    file.openForOutput("REPORT.BBS", {}, paths);
    ADD_FAILURE() << "opened";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::outOfStringSpace);
  }
  EXPECT_FALSE(file.isOpen());
  EXPECT_FALSE(files.exists("/BBS/REPORT.BBS"));
}

// A name taken between the report's lookup and its creation (the log rotated away and a link to
// it put at the report's path, say) is looked up once more and judged as a file that was there:
// a protected one is refused with 75, any other replaced; one gone again by then is a create
// that failed, 67, with no further try.
TEST(TextFile, ANameTakenAfterTheLookupIsLookedUpOnceMore) {
  struct Case {
    const char* name;
    // Run just before the report is created.
    std::function<void(MemoryFileSystem&)> takeTheName;
    // Run at the second status of the report's path, the lookup after the create.
    std::function<void(MemoryFileSystem&)> atTheSecondLookup;
    int error;
    const char* report;  // what /BBS/REPORT.BBS holds afterwards ("" when it is not there)
  };
  const auto linkToTheLog = [](MemoryFileSystem& files) {
    files.addLink("/BBS/REPORT.BBS", "/BBS/LOG.OLD");
  };
  const Case cases[] = {
      {"a link to the rotated log", linkToTheLog, nullptr, err::pathFileAccessError, "the log\r\n"},
      {"another file, replaced",
       [](MemoryFileSystem& files) { files.addFile("/BBS/REPORT.BBS", "an old report"); }, nullptr,
       0, "report"},
      {"a read-only file",
       [](MemoryFileSystem& files) { files.addFile("/BBS/REPORT.BBS", "kept", 0444); }, nullptr,
       err::pathFileAccessError, "kept"},
      {"a directory", [](MemoryFileSystem& files) { files.addDirectory("/BBS/REPORT.BBS"); },
       nullptr, err::pathFileAccessError, ""},
      {"a name taken and freed again", linkToTheLog,
       [](MemoryFileSystem& files) { files.remove("/BBS/REPORT.BBS"); }, err::tooManyFiles, ""},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.addFile("/BBS/LOG.TXT", "the log\r\n");
    files.setWorkingDirectory("/BBS");
    TextFile file(files, testing::fakeDrives());
    file.openForInput("LOG.TXT");
    const FileIdentity log = file.identity();
    file.close();
    // Rotated away: the log's path names nothing by the time the report is opened.
    files.addLink("/BBS/LOG.OLD", "/BBS/LOG.TXT");
    files.remove("/BBS/LOG.TXT");
    files.beforeCall("/BBS/REPORT.BBS", MemoryFileSystem::Operation::openWrite, 0,
                     [&files, &c] { c.takeTheName(files); });
    if (c.atTheSecondLookup) {
      files.beforeCall("/BBS/REPORT.BBS", MemoryFileSystem::Operation::status, 1,
                       [&files, &c] { c.atTheSecondLookup(files); });
    }
    const std::string_view paths[] = {"LOG.TXT"};
    int seen = 0;
    try {
      file.openForOutput("REPORT.BBS", std::span(&log, 1), paths);
      file.putText("report");
      file.close();
    } catch (const RunError& error) {
      seen = error.number();
    }
    EXPECT_EQ(seen, c.error) << "case " << c.name;
    EXPECT_FALSE(file.isOpen()) << "case " << c.name;
    EXPECT_EQ(files.contents("/BBS/LOG.OLD"), "the log\r\n") << "case " << c.name;
    EXPECT_EQ(files.contents("/BBS/REPORT.BBS"), c.report) << "case " << c.name;
    // The create, then at most one open of what the second lookup found.
    const auto opens = std::count(files.log.begin(), files.log.end(), "openWrite /BBS/REPORT.BBS");
    EXPECT_EQ(opens, c.error == 0 ? 2 : 1) << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
