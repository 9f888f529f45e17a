/*
 * Starts a child process on a pseudo-terminal and keeps both ends open, so a test can type, send
 * signals and inspect the terminal's mode. Output goes from the master end into pending_, and from
 * there into the emulated screen, with fed_ marking how far drawing has come. Noticing the child's
 * exit closes the slave end, which lets the reader find the end of the output. feedUntil may be
 * called repeatedly to stop at chosen points; finish then drains the rest and gives the exit
 * status.
 */
#include "testing/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "testing/process.h"

namespace jxkvsx::testing {
namespace {

// An absent value removes a variable inherited from the test runner, which is different from
// setting it to an empty string.
void setOrUnset(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

// Only a safety net: the tests wait on what the screen shows, never on time.
constexpr auto kSafetyLimit = std::chrono::seconds(60);

}  // namespace

TerminalSession::TerminalSession(const std::filesystem::path& directory,
                                 const SessionOptions& options)
    : screen_(options.rows, options.columns, options.emulator),
      started_(std::chrono::steady_clock::now()) {
  // Goes straight to the emulator and not through pending_, so output() holds only what came from
  // the child.
  screen_.feed(options.screenBefore);
  winsize window{};
  window.ws_row = static_cast<unsigned short>(options.rows);
  window.ws_col = static_cast<unsigned short>(options.columns);
  // The size is set at creation, so the program finds the right one from its first query.
  if (::openpty(&master_, &slave_, nullptr, nullptr, &window) != 0) {
    throw std::runtime_error("openpty");
  }
  ::tcgetattr(slave_, &modeBefore_);
  int pipeEnds[2] = {-1, -1};
  // The pipe is filled and its write end closed before the fork. The child therefore inherits no
  // writer, and its reads reach end of file after these bytes.
  if (options.pipedInput) {
    // A few bytes: the pipe holds them all before anyone reads.
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
    if (::write(pipeEnds[1], options.pipedInput->data(), options.pipedInput->size()) !=
        static_cast<ssize_t>(options.pipedInput->size())) {
      throw std::runtime_error("write to the pipe");
    }
    ::close(pipeEnds[1]);
  }
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork");
  // A process can take a controlling terminal only as a session leader without one, so setsid
  // comes before TIOCSCTTY.
  if (child_ == 0) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    // All three streams start on the terminal; the options below then replace input or output one
    // by one.
    for (int fd = 0; fd <= 2; ++fd) ::dup2(slave_, fd);
    if (options.inputRedirected) {
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, STDIN_FILENO);
      ::close(null);
    }
    // Comes after the /dev/null case, so piped input wins when both are set.
    if (options.pipedInput) {
      ::dup2(pipeEnds[0], STDIN_FILENO);
      ::close(pipeEnds[0]);
    }
    ::close(slave_);
    ::close(master_);
    // The directory changes before outputFile is opened, so a relative name lands there. _exit
    // keeps the forked copy from running the test runner's exit handlers.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    if (!options.outputFile.empty()) {
      const int file = ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(file, STDOUT_FILENO);
      ::close(file);
    }
    // The test runner's own dispositions must not reach the program.
    for (int number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(number, SIG_DFL);
    // Ctrl-\ would leave a core file behind.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    setOrUnset("TERM", options.term);
    setOrUnset("COLORTERM", options.colorterm);
    setOrUnset("LC_ALL", options.locale);
    // Set after TERM, COLORTERM and LC_ALL, so an entry here can override them.
    for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::string preload = options.preloadLibrary;
    if (const std::string library = fakeTimeLibrary(); !library.empty()) {
      // LD_PRELOAD takes a list separated by spaces: "a.so" and "b.so" become "a.so b.so", with
      // the caller's library first.
      preload += (preload.empty() ? "" : " ") + library;
      ::setenv("FAKETIME", options.clockStands ? "2001-01-05 09:07:03" : "@2001-01-05 09:07:03 x50",
               1);
      ::setenv("FAKETIME_DONT_RESET", "1", 1);
    }
    if (!preload.empty()) ::setenv("LD_PRELOAD", preload.c_str(), 1);
    if (!options.shellScript.empty()) {
      ::setenv("JXKVSX", JXKVSX_PROGRAM, 1);
      ::execl("/bin/bash", "bash", "--norc", "--noprofile", "-c", options.shellScript.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::execl(JXKVSX_PROGRAM, "jxkvsx", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pipeEnds[0] >= 0) ::close(pipeEnds[0]);
}

TerminalSession::~TerminalSession() {
  // Once waitpid has returned the child, its number may belong to another process, so only a child
  // not yet reaped is killed.
  if (!ended_) {
    ::kill(child_, SIGKILL);
    int status = 0;
    ::waitpid(child_, &status, 0);
  }
  if (slave_ >= 0) ::close(slave_);
  ::close(master_);
}

// Runs once, when waitpid hands over the status. The mode and the unread count are asked for
// before the slave end closes, because both need it. A program ended by SIGTERM (15) gives 128 +
// 15 = 143.
void TerminalSession::childEnded(int status) {
  ended_ = true;
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ::tcgetattr(slave_, &modeAtEnd_);
  ::ioctl(slave_, FIONREAD, &unreadAtEnd_);
  // With no side of the terminal left open but ours, reading runs to the end of what the
  // program wrote and then fails: that is the end of the output.
  ::close(slave_);
  slave_ = -1;
}

bool TerminalSession::readMore() {
  while (!outputEnded_) {
    // The limit counts from the session's construction, not from this call.
    if (std::chrono::steady_clock::now() - started_ > kSafetyLimit) return false;
    if (!ended_) {
      int status = 0;
      // Our own open slave end keeps the master from reporting an end, so the exit has to be
      // learned here. Output still buffered is read in later rounds.
      if (::waitpid(child_, &status, WNOHANG) == child_) childEnded(status);
    }
    pollfd entry{master_, POLLIN, 0};
    // The 20 ms timeout brings the loop back to waitpid even when the program writes nothing.
    const int ready = ::poll(&entry, 1, 20);
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) {
      pending_.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    // EIO: the program's side is closed.
    if (ended_) outputEnded_ = true;
  }
  return false;
}

bool TerminalSession::feedUntil(const std::function<bool(const EmulatedTerminal&)>& done) {
  for (;;) {
    while (fed_ < pending_.size()) {
      // If 100 bytes are pending and `done` holds after the 40th, fed_ stays at 40 and the next
      // call goes on with the 41st. `done` is not asked before a new byte is fed.
      screen_.feed(std::string_view(pending_).substr(fed_, 1));
      ++fed_;
      if (done(screen_)) return true;
    }
    if (!readMore()) return false;
  }
}

int TerminalSession::finish() {
  do {
    // What feedUntil left undrawn goes in first, before anything more is read.
    screen_.feed(std::string_view(pending_).substr(fed_));
    fed_ = pending_.size();
  } while (readMore());
  return exitStatus_;
}

void TerminalSession::type(std::string_view bytes) {
  if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("typing on the terminal");
  }
}

bool TerminalSession::waitForTypedBytes(int count) {
  for (;;) {
    int waiting = 0;
    if (::ioctl(slave_, FIONREAD, &waiting) == 0 && waiting >= count) return true;
    // After childEnded the slave end is -1 and the query above fails, so the wait ends here.
    if (ended_ || std::chrono::steady_clock::now() - started_ > kSafetyLimit) return false;
    int status = 0;
    if (::waitpid(child_, &status, WNOHANG) == child_) childEnded(status);
    ::usleep(1000);
  }
}

// Reads through the slave end, so it tells the mode only until the child's end is noticed; from
// then on modeAtEnd() has it.
termios TerminalSession::currentMode() const {
  termios mode{};
  ::tcgetattr(slave_, &mode);
  return mode;
}

void TerminalSession::signalForeground(int number) {
  const pid_t group = ::tcgetpgrp(master_);
  // A negative number addresses a whole group. Without the check, a failure's -1 would turn into
  // process 1, and 0 would mean the caller's own group.
  if (group > 0) ::kill(-group, number);
}

void TerminalSession::sendSignal(int number) {
  ::kill(child_, number);
}

void TerminalSession::resize(int rows, int columns) {
  winsize window{};
  window.ws_row = static_cast<unsigned short>(rows);
  window.ws_col = static_cast<unsigned short>(columns);
  // Output already read but not yet fed will be drawn at the new size.
  screen_.resize(rows, columns);
  ::ioctl(master_, TIOCSWINSZ, &window);
}

}  // namespace jxkvsx::testing
