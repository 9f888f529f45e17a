// The line reader against the byte-at-a-time model of the line rules, over files of any length
// read in host pieces of any length. readLine, skipLine, and skipRemainingLines after any number
// of lines read, all give the model's lines (or their number) and its error at the same line,
// also when a host read is refused: that ends the reading with the number of the error table
// (copied in host_errors.h) where the model, told the byte at which the refused read starts,
// says.
//
// Input: u16 host read piece (0: whole reads), u8 lines read before skipRemainingLines, u8 host
// read call that fails (0: none; n: the n-th), u8 host error, then the file (fuzz_input.h).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "files/text_file.h"
#include "fuzz_input.h"
#include "host_errors.h"
#include "testing/fakes.h"
#include "testing/line_model.h"

namespace {

using jxkvsx::fuzzing::check;
using jxkvsx::testing::MemoryFileSystem;

enum class Way { readLines, skipLines, bulk };

struct Reading {
  std::vector<std::string> lines;  // for skipLines and bulk, empty strings
  int error = 0;                   // the number that ended the reading; 0 when atEnd did
  int hostReads = 0;
};

struct Setup {
  std::size_t piece = 0;
  std::size_t linesFirst = 0;
  int failingRead = 0;  // the host read call that fails, from 1; 0 for none
  jxkvsx::HostError hostError = jxkvsx::HostError::ioError;
};

Reading readAll(const std::string& bytes, const Setup& setup, Way way) {
  MemoryFileSystem files;
  if (setup.piece != 0) files.readPiece = [piece = setup.piece](int) { return piece; };
  files.addFile("/F", bytes);
  if (setup.failingRead != 0) {
    files.failOn("/F", MemoryFileSystem::Operation::read, setup.hostError, setup.failingRead - 1);
  }
  jxkvsx::TextFile file(files, jxkvsx::testing::fakeDrives());
  Reading reading;
  try {
    file.openForInput("F");
    std::string line;
    if (way == Way::bulk) {
      for (std::size_t i = 0; i < setup.linesFirst && !file.atEnd(); ++i) {
        file.readLine(line);
        reading.lines.push_back(line);
      }
      reading.lines.resize(reading.lines.size() + file.skipRemainingLines(nullptr));
    } else {
      while (!file.atEnd()) {
        if (way == Way::skipLines) {
          file.skipLine();
          reading.lines.emplace_back();
        } else {
          file.readLine(line);
          reading.lines.push_back(line);
        }
      }
    }
    check(file.atEnd());
    // Past the end, a read fails with 62.
    try {
      file.readLine(line);
      check(false);
    } catch (const jxkvsx::RunError& error) {
      check(error.number() == jxkvsx::err::inputPastEnd);
    }
  } catch (const jxkvsx::RunError& error) {
    reading.error = error.number();
  }
  for (const std::string& entry : files.log) reading.hostReads += entry == "read /F";
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jxkvsx::fuzzing::InputReader input(data, size);
  Setup setup;
  setup.piece = input.u16();
  setup.linesFirst = input.u8();
  setup.failingRead = input.u8();
  setup.hostError = jxkvsx::fuzzing::hostErrorAt(input.u8());
  if (setup.hostError == jxkvsx::HostError::none) setup.hostError = jxkvsx::HostError::ioError;
  const std::string bytes = jxkvsx::fuzzing::takeFile(input);
  setup.piece = jxkvsx::fuzzing::readPieceFor(setup.piece, bytes.size());

  // Every host read asks for a whole buffer and gets a piece of it: read call k (from 0) starts
  // at byte k times the piece, and the one after the last byte meets the end. The model fails
  // where the refused call would have started.
  jxkvsx::testing::ReadFailure failure;
  if (setup.failingRead != 0) {
    const std::size_t piece = setup.piece == 0
                                  ? jxkvsx::TextFile::kReadBufferSize
                                  : std::min(setup.piece, jxkvsx::TextFile::kReadBufferSize);
    const std::size_t call = static_cast<std::size_t>(setup.failingRead) - 1;
    const std::size_t dataCalls = (bytes.size() + piece - 1) / piece;
    if (call < dataCalls || call == dataCalls) {
      failure.offset = call < dataCalls ? call * piece : bytes.size();
      failure.error = jxkvsx::fuzzing::expectedNumber(jxkvsx::fuzzing::Step::read, setup.hostError);
    }
  }
  const jxkvsx::testing::ModelReading model = jxkvsx::testing::modelReadAll(bytes, failure);

  for (const Way way : {Way::readLines, Way::skipLines, Way::bulk}) {
    const Reading reading = readAll(bytes, setup, way);
    check(reading.error == model.error);
    // An error in skipRemainingLines leaves only the lines read before it.
    const std::size_t reached = way == Way::bulk && model.error != 0
                                    ? std::min(setup.linesFirst, model.lines.size())
                                    : model.lines.size();
    check(reading.lines.size() == reached);
    for (std::size_t i = 0; i < reading.lines.size(); ++i) {
      const bool stored = way == Way::readLines || (way == Way::bulk && i < setup.linesFirst);
      if (stored) check(reading.lines[i] == model.lines[i]);
    }
    // A refused read ends the reading at once.
    if (failure.error != 0 && reading.error == failure.error) {
      check(reading.hostReads == setup.failingRead);
    }
  }
  return 0;
}
