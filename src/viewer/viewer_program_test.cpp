// The real jxkvsx-view as a child process: its exit status, its messages and the form of its
// output on a pipe and on a pseudo-terminal.

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/process.h"

namespace jxkvsx {
namespace {

using testing::TemporaryDirectory;

struct ViewerRun {
  std::string standardOutput;
  std::string standardError;
  int exitStatus = -1;
};

std::string readAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;  // end of file, or EIO once a pseudo-terminal's other side is closed
    }
  }
}

// A terminal type that no terminfo database holds: it gets the built-in xterm-like bytes.
constexpr const char* kTermWithoutEntry = "jxkvsx-test-terminal";

// Runs build/jxkvsx-view with `arguments`, standard input from /dev/null, standard output on a
// pipe or (onTerminal) on a pseudo-terminal, COLORTERM set to `colorterm` or unset, TERM to
// `term` and LC_ALL to `locale`; its address space limited to `addressSpace` bytes when that is
// not 0.
ViewerRun runViewer(const std::vector<std::string>& arguments, bool onTerminal = false,
                    const char* colorterm = nullptr, const char* term = kTermWithoutEntry,
                    const char* locale = "C.UTF-8", rlim_t addressSpace = 0) {
  ViewerRun run;
  int output[2];  // read end, write end
  if (onTerminal) {
    if (::openpty(&output[0], &output[1], nullptr, nullptr, nullptr) != 0) return run;
  } else if (::pipe(output) != 0) {
    return run;
  }
  int errors[2];
  if (::pipe(errors) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, 0);
    ::dup2(output[1], 1);
    ::dup2(errors[1], 2);
    for (int fd : {nothing, output[0], output[1], errors[0], errors[1]}) ::close(fd);
    if (addressSpace != 0) {
      const rlimit limit{addressSpace, addressSpace};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    if (colorterm != nullptr) {
      ::setenv("COLORTERM", colorterm, 1);
    } else {
      ::unsetenv("COLORTERM");
    }
    ::setenv("TERM", term, 1);
    ::setenv("LC_ALL", locale, 1);
    std::vector<char*> argv = {const_cast<char*>("jxkvsx-view")};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(JXKVSX_VIEWER, argv.data());
    ::_exit(127);
  }
  ::close(output[1]);
  ::close(errors[1]);
  // The messages are short; the output is read to its end first, then the messages.
  run.standardOutput = readAll(output[0]);
  run.standardError = readAll(errors[0]);
  ::close(output[0]);
  ::close(errors[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

std::string samplePath() {
  return std::string(JXKVSX_SOURCE_DIR) + "/examples/expected-report.bbs";
}

TEST(ViewerProgram, FailuresExitNonZeroWithAMessage) {
  TemporaryDirectory dir;
  dir.write("locked.bbs", "@1F@x");
  ::chmod((dir.path() / "locked.bbs").c_str(), 0);
  const bool rootReadsAnyway = ::access((dir.path() / "locked.bbs").c_str(), R_OK) == 0;
  const std::string missing = (dir.path() / "missing.bbs").string();
  const std::string locked = (dir.path() / "locked.bbs").string();
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exitStatus;
    std::string error;
  };
  const std::string tryHelp = "Try 'jxkvsx-view --help' for more information.\n";
  std::vector<Case> cases = {
      {"missing file", {missing}, 1, "jxkvsx-view: " + missing + ": No such file or directory\n"},
      {"missing file as html",
       {"--html", missing},
       1,
       "jxkvsx-view: " + missing + ": No such file or directory\n"},
      {"directory",
       {dir.path().string()},
       1,
       "jxkvsx-view: " + dir.path().string() + ": Is a directory\n"},
      {"unknown option",
       {"--colour", samplePath()},
       2,
       "jxkvsx-view: unknown option '--colour'\n" + tryHelp},
      {"no file", {}, 2, "jxkvsx-view: missing file operand\n" + tryHelp},
      {"two files",
       {samplePath(), samplePath()},
       2,
       "jxkvsx-view: extra operand '" + samplePath() + "'\n" + tryHelp},
  };
  // Names and options with control bytes are shown with those bytes as \xNN.
  const std::string hostile = (dir.path() / "x\x1b]52;c;aGVsbG8=\a").string();
  cases.push_back({"hostile file name",
                   {hostile},
                   1,
                   "jxkvsx-view: " + dir.path().string() +
                       "/x\\x1B]52;c;aGVsbG8=\\x07: No such file or directory\n"});
  cases.push_back({"hostile option",
                   {"-\x1b[31m", samplePath()},
                   2,
                   "jxkvsx-view: unknown option '-\\x1B[31m'\n" + tryHelp});
  cases.push_back({"endless device",
                   {"/dev/zero"},
                   1,
                   "jxkvsx-view: /dev/zero: cannot be read twice, and more than 8 MiB follow its "
                   "start or last @CLS@; give it as a regular file\n"});
  if (!rootReadsAnyway) {
    cases.push_back(
        {"unreadable file", {locked}, 1, "jxkvsx-view: " + locked + ": Permission denied\n"});
  }
  for (const Case& c : cases) {
    const ViewerRun run = runViewer(c.arguments);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << "case " << c.name;
    EXPECT_EQ(run.standardError, c.error) << "case " << c.name;
    EXPECT_EQ(run.standardOutput, "") << "case " << c.name;
  }
}

// Memory does not grow with the input: with its address space held to 64 MiB, the viewer shows
// 20 MB of empty lines as a page that does not pad them, and ends an endless input with status
// 1 and a message, never an abort.
TEST(ViewerProgram, AnyInputInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
#endif
#endif
  constexpr rlim_t kAddressSpace = rlim_t{64} << 20;
  TemporaryDirectory dir;
  std::string emptyLines;
  for (int i = 0; i < 10000000; ++i) emptyLines += "\r\n";
  dir.write("empty.bbs", emptyLines);
  const ViewerRun html = runViewer({"--html", (dir.path() / "empty.bbs").string()}, false, nullptr,
                                   kTermWithoutEntry, "C.UTF-8", kAddressSpace);
  EXPECT_EQ(html.exitStatus, 0);
  EXPECT_EQ(html.standardError, "");
  const std::size_t pre = html.standardOutput.find("<pre>");
  ASSERT_NE(pre, std::string::npos);
  std::string page = "<pre>";
  page.append(emptyLines.size() / 2 - 1, '\n');
  page += "</pre>\n</body>\n</html>\n";
  EXPECT_EQ(html.standardOutput.substr(pre), page);
  const ViewerRun endless =
      runViewer({"/dev/zero"}, false, nullptr, kTermWithoutEntry, "C.UTF-8", kAddressSpace);
  EXPECT_EQ(endless.exitStatus, 1);
  EXPECT_EQ(endless.standardOutput, "");
  EXPECT_NE(endless.standardError.find("/dev/zero: cannot be read twice"), std::string::npos)
      << endless.standardError;
}

TEST(ViewerProgram, HelpAndVersion) {
  const ViewerRun help = runViewer({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.standardOutput.rfind("Usage: jxkvsx-view [--html] FILE\n", 0), 0u);
  EXPECT_EQ(help.standardError, "");
  const ViewerRun version = runViewer({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.standardOutput.rfind("jxkvsx-view ", 0), 0u);
  EXPECT_EQ(version.standardOutput.back(), '\n');
}

TEST(ViewerProgram, PipeGetsPlainTextAndHtmlItsPage) {
  const ViewerRun plain = runViewer({samplePath()}, false, "truecolor");
  EXPECT_EQ(plain.exitStatus, 0);
  EXPECT_EQ(plain.standardOutput.find('\x1b'), std::string::npos);
  EXPECT_EQ(plain.standardOutput.find('@'), std::string::npos);
  EXPECT_EQ(plain.standardOutput.rfind("\u2554\u2550\u2550", 0), 0u);
  EXPECT_NE(plain.standardOutput.find("\n  Remote logons             36 \n"), std::string::npos);

  std::ifstream golden(std::string(JXKVSX_SOURCE_DIR) + "/examples/expected-report.html",
                       std::ios::binary);
  std::ostringstream page;
  page << golden.rdbuf();
  const ViewerRun html = runViewer({"--html", samplePath()}, true);
  EXPECT_EQ(html.exitStatus, 0);
  // The pseudo-terminal turns each LF into CR LF on the way out.
  std::string expected;
  for (const char c : page.str()) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(html.standardOutput, expected);
}

TEST(ViewerProgram, TerminalGetsColours) {
  struct Case {
    const char* colorterm;
    const char* frameColours;
  };
  const Case cases[] = {
      {nullptr, "\x1b[97;44m\u2554"},
      {"24bit", "\x1b[38;2;255;255;255;48;2;0;0;170m\u2554"},
  };
  for (const Case& c : cases) {
    const ViewerRun run = runViewer({samplePath()}, true, c.colorterm);
    const std::string name = c.colorterm ? c.colorterm : "(unset)";
    EXPECT_EQ(run.exitStatus, 0) << "case " << name;
    EXPECT_EQ(run.standardOutput.rfind(std::string("\x1b[2J\x1b[H") + c.frameColours, 0), 0u)
        << "case " << name;
    // The closing rule, its reset, and the empty last line (CR LF made CR CR LF by the tty).
    EXPECT_TRUE(run.standardOutput.ends_with("\u2500\x1b[0m\r\r\n\r\r\n")) << "case " << name;
  }
}

TEST(ViewerProgram, TerminalIsServedByItsEntryAndTheLocale) {
  struct Case {
    const char* name;
    const char* term;
    const char* locale;
    // The bytes the output starts with: the entry's clear, then the frame's colours and first
    // character.
    std::string start;
    bool utf8;
  };
  const Case cases[] = {
      {"xterm-256color", "xterm-256color", "C.UTF-8", "\x1b[H\x1b[2J\x1b[97m\x1b[44m\u2554", true},
      {"xterm-256color outside UTF-8", "xterm-256color", "C",
       "\x1b[H\x1b[2J\x1b[97m\x1b[44m\x1b(0l", false},
      {"the Linux console", "linux", "C.UTF-8",
       "\x1b[H\x1b[J\x1b[m\x0f\x1b[1m\x1b[37m\x1b[44m\u2554", true},
      // No cursor control, no colours: text and line ends alone.
      {"dumb", "dumb", "C.UTF-8", "\u2554\u2550", true},
      {"dumb outside UTF-8", "dumb", "C", "+-", false},
  };
  for (const Case& c : cases) {
    const ViewerRun run = runViewer({samplePath()}, true, nullptr, c.term, c.locale);
    EXPECT_EQ(run.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(run.standardOutput.rfind(c.start, 0), 0u) << "case " << c.name;
    if (!c.utf8) {
      EXPECT_EQ(std::count_if(run.standardOutput.begin(), run.standardOutput.end(),
                              [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; }),
                0)
          << "case " << c.name;
    }
    if (std::string(c.term) == "dumb") {
      EXPECT_EQ(run.standardOutput.find('\x1b'), std::string::npos) << "case " << c.name;
    }
    EXPECT_NE(run.standardOutput.find("  Remote logons             36 "), std::string::npos)
        << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
