#pragma once

// Running the real program as a child process, as an operator's batch job would.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace jxkvsx::testing {

struct ProcessResult {
  std::string standardOutput;
  std::string standardError;
  int exitStatus = -1;  // the exit status, or 128 + the signal that ended it
  // The child's peak resident memory in KiB, as wait4 reports it.
  long peakMemoryKiB = 0;
  // The child could not be set up as asked (a mount refused); it never ran the program, and
  // standardError says why.
  bool setupRefused = false;
};

// What the program's standard output is.
enum class ProgramOutput {
  captured,    // a pipe read to its end, into standardOutput
  closed,      // no descriptor 1 at all
  brokenPipe,  // a pipe whose read end is already closed, like `jxkvsx | head -c0`
};

// How to start the program, beyond its directory.
struct ProcessOptions {
  std::string input;
  ProgramOutput output = ProgramOutput::captured;
  // A limit on the size of files the child writes (RLIMIT_FSIZE); none when negative.
  long long fileSizeLimit = -1;
  // Whether the child starts with SIGXFSZ ignored, as some batch runners start their jobs;
  // otherwise it has the default action, as a shell's `ulimit -f` leaves it.
  bool fileSizeSignalIgnored = false;
  // A directory below the run's directory that the child sees read-only: bind-mounted onto itself
  // in a mount namespace of its own (a user namespace too when not root). When the host refuses,
  // setupRefused is set.
  std::string readOnlyDirectory;
  // Runs on the host's own clock, so that the welcome screen's pause takes its 2 to 3 seconds.
  // For runs that must start with descriptors free: libfaketime takes the lowest free one when
  // it starts, and keeps it.
  bool hostClock = false;
  // Variables put in the child's environment, over those it inherits. An LD_PRELOAD among them
  // is kept before libfaketime.
  std::vector<std::pair<std::string, std::string>> environment;
  // Run by the test on a thread of its own while the child runs, from just after the child
  // starts; it must end by itself. The child's end is awaited after it returns.
  std::function<void()> whileRunning;
};

// Where libfaketime is, or "" when it is not installed.
std::string fakeTimeLibrary();

// Runs build/jxkvsx in `directory` with `input` on standard input (then end of input). Its
// clock runs fifty times fast from 5 January 2001 09:07:03 where libfaketime is installed, so
// that the welcome screen's pause takes a few milliseconds.
// It starts with SIGPIPE at its default action, as a shell starts it.
ProcessResult runProgram(const std::filesystem::path& directory, const std::string& input = "");
ProcessResult runProgram(const std::filesystem::path& directory, const ProcessOptions& options);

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
