/*
 * Starts the program in a forked child, with pipes on its standard streams, and gathers what it
 * wrote, how it ended and its peak memory into one result. Between fork and exec the child applies
 * the options to itself: descriptors, signals, limits, mounts, working directory, then
 * environment. A setup step that fails there is told to the parent through the exit status and a
 * fixed text on standard error. Scratch directories for such runs are made and removed here too.
 */
#include "testing/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace jxkvsx::testing {

std::string fakeTimeLibrary() {
  const char* path = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
  return ::access(path, R_OK) == 0 ? path : "";
}

namespace {

// The exit status of a child that could not be set up; the program itself always exits 0.
constexpr int kSetupRefused = 125;
// Written first on standard error by refuseSetup and looked for there by runProgram, so both sides
// must use this same text.
constexpr char kSetupRefusedText[] = "setup refused: ";

// Runs in the child, before exec: tells why on standard error and ends the child.
[[noreturn]] void refuseSetup(const char* what) {
  // Saved first, since later library calls may change errno.
  const int error = errno;
  const char* reason = ::strerror(error);
  for (const char* part : {kSetupRefusedText, what, ": ", reason, "\n"}) {
    if (::write(2, part, ::strlen(part)) < 0) break;
  }
  ::_exit(kSetupRefused);
}

bool writeWhole(const char* path, const char* text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const auto length = static_cast<ssize_t>(::strlen(text));
  // A short write counts as failure: the kernel takes an id map in a single write, so the rest
  // could not follow.
  const bool done = ::write(fd, text, static_cast<std::size_t>(length)) == length;
  ::close(fd);
  return done;
}

// A mount namespace of the child's own, in which `directory` is a read-only bind of itself.
// Without root, a user namespace maps the caller to root in it first.
void mountReadOnly(const std::string& directory) {
  if (::unshare(CLONE_NEWNS) != 0) {
    // Both ids are read before the user namespace is entered; inside it they stay unmapped until
    // the maps are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) refuseSetup("unshare");
    char map[64];
    // For uid 1000 the map is "0 1000 1": id 0 inside stands for 1000 outside, for a range of one
    // id.
    std::snprintf(map, sizeof map, "0 %u 1", static_cast<unsigned>(uid));
    if (!writeWhole("/proc/self/uid_map", map)) refuseSetup("uid_map");
    // Without privilege the kernel refuses a gid_map until setgroups is denied. A failure here
    // shows up in the gid_map write below.
    writeWhole("/proc/self/setgroups", "deny");
    std::snprintf(map, sizeof map, "0 %u 1", static_cast<unsigned>(gid));
    if (!writeWhole("/proc/self/gid_map", map)) refuseSetup("gid_map");
  }
  // Nothing mounted here may reach the test's own mount namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    refuseSetup("private mounts");
  }
  // The bind makes the directory a mount of its own, so that the remount below changes that mount
  // alone. It takes two calls because the first bind ignores the read-only flag.
  if (::mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    refuseSetup("bind mount");
  }
  if (::mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
      0) {
    refuseSetup("read-only remount");
  }
}

}  // namespace

ProcessResult runProgram(const std::filesystem::path& directory, const std::string& input) {
  ProcessOptions options;
  options.input = input;
  return runProgram(directory, options);
}

ProcessResult runProgram(const std::filesystem::path& directory, const ProcessOptions& options) {
  const std::string& input = options.input;
  // A child that ends without reading its input must not take the test down with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  // A pipe with no reader from the start: every write to it fails.
  int broken[2] = {-1, -1};
  if (options.output == ProgramOutput::brokenPipe) {
    if (::pipe(broken) != 0) throw std::runtime_error("pipe");
    ::close(broken[0]);
    broken[0] = -1;
  }
  const std::string readOnly =
      options.readOnlyDirectory.empty() ? "" : (directory / options.readOnlyDirectory).string();
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    ::dup2(in[0], 0);
    ::dup2(options.output == ProgramOutput::brokenPipe ? broken[1] : out[1], 1);
    ::dup2(err[1], 2);
    // The child must not keep in[1]: holding a write end of its own input, it would never see the
    // end of it.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], broken[1]}) {
      if (fd >= 0) ::close(fd);
    }
    // With this last write end gone, the parent reads an immediate end on the output pipe.
    if (options.output == ProgramOutput::closed) ::close(1);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, options.fileSizeSignalIgnored ? SIG_IGN : SIG_DFL);
    if (options.fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                         static_cast<rlim_t>(options.fileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) refuseSetup("setrlimit");
    }
    // Mounted before chdir, so that the working directory is resolved through the new mount, and a
    // relative path still from the parent's directory.
    if (!readOnly.empty()) mountReadOnly(readOnly);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    // Set before LD_PRELOAD is looked up below, so that a value given by the test is found and
    // extended.
    for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
    if (const std::string library = fakeTimeLibrary(); !library.empty() && !options.hostClock) {
      // A library the test preloads itself stays, first.
      const char* preloaded = ::getenv("LD_PRELOAD");
      const std::string libraries = preloaded != nullptr && *preloaded != '\0'
                                        ? std::string(preloaded) + ":" + library
                                        : library;
      ::setenv("LD_PRELOAD", libraries.c_str(), 1);
      ::setenv("FAKETIME", "@2001-01-05 09:07:03 x50", 1);
      ::setenv("FAKETIME_DONT_RESET", "1", 1);
    }
    ::execl(JXKVSX_PROGRAM, "jxkvsx", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (broken[1] >= 0) ::close(broken[1]);
  std::thread beside;
  // Started after the fork, so the child is copied without this thread.
  if (options.whileRunning) beside = std::thread(options.whileRunning);
  // Feed the input and drain both outputs together, so that no pipe fills up.
  ProcessResult result;
  std::size_t fed = 0;
  if (input.empty()) ::close(in[1]);
  // poll skips entries whose descriptor is -1, which is how a finished stream is taken out.
  pollfd fds[3] = {
      {out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {input.empty() ? -1 : in[1], POLLOUT, 0}};
  // Counts the two outputs only; input left unread does not keep the loop going.
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 3, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, as a hang-up can come without POLLIN; read then gives the
      // remaining bytes or the end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.standardOutput : result.standardError)
            .append(buffer, static_cast<std::size_t>(n));
      }
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      const ssize_t n = ::write(fds[2].fd, input.data() + fed, input.size() - fed);
      if (n > 0) fed += static_cast<std::size_t>(n);
      // Closing gives the child its end of input. A failed write, as when the child has ended,
      // drops the rest.
      if (n < 0 || fed == input.size()) {
        ::close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
  }
  if (fds[2].fd >= 0) ::close(fds[2].fd);
  if (beside.joinable()) beside.join();
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // A child killed by signal 9 gives 137.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.peakMemoryKiB = usage.ru_maxrss;
  // Both the status and the text at the very start must match.
  result.setupRefused =
      result.exitStatus == kSetupRefused && result.standardError.rfind(kSetupRefusedText, 0) == 0;
  return result;
}

TemporaryDirectory::TemporaryDirectory() {
  // A writable array, since mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/jxXXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TemporaryDirectory::write(const std::string& name, const std::string& bytes) const {
  // A name such as "a/b.txt" gets its directory "a" made first.
  std::filesystem::create_directories((path_ / name).parent_path());
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string TemporaryDirectory::read(const std::string& name) const {
  std::ifstream file(path_ / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace jxkvsx::testing
