#pragma once

// Running the real program as a child process, as an operator's batch job would.

#include <filesystem>
#include <string>

namespace jxkvsx::testing {

struct ProcessResult {
  std::string standardOutput;
  std::string standardError;
  int exitStatus = -1;  // the exit status, or 128 + the signal that ended it
};

// Where libfaketime is, or "" when it is not installed.
std::string fakeTimeLibrary();

// Runs build/jxkvsx in `directory` with `input` on standard input (then end of input). Its
// clock runs fifty times fast from 5 January 2001 09:07:03 where libfaketime is installed, so
// that the welcome screen's pause takes a few milliseconds.
ProcessResult runProgram(const std::filesystem::path& directory, const std::string& input = "");

// A fresh directory under /tmp with a short name, removed with everything in it at the end.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file (bytes as given) below the directory.
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace jxkvsx::testing
