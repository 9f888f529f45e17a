// The real program in GNU screen and in tmux, as a sysop runs it there: a shell in a window of
// the multiplexer runs it and prints its status, and the window is read back once the shell has.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "testing/process.h"
#include "testing/samples.h"

namespace jxkvsx {
namespace {

using testing::sampleFile;
using testing::TemporaryDirectory;

enum class Multiplexer {
  // GNU screen with its stock configuration, which leaves the alternate screen off.
  screen,
  // tmux with its alternate screen off, and as it comes, with it on.
  tmuxWithoutAlternateScreen,
  tmux,
};

const char* nameOf(Multiplexer multiplexer) {
  switch (multiplexer) {
    case Multiplexer::screen:
      return "GNU screen";
    case Multiplexer::tmuxWithoutAlternateScreen:
      return "tmux, alternate-screen off";
    case Multiplexer::tmux:
      return "tmux";
  }
  return "";
}

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The window's rows as the multiplexer shows them, trailing blanks and blank rows at the end
// taken away, each row followed by "\n".
std::string trimmed(const std::string& screen) {
  std::string rows;
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    rows += line + "\n";
  }
  while (rows.size() >= 2 && rows.ends_with("\n\n")) rows.pop_back();
  return rows == "\n" ? "" : rows;
}

// Runs `command` (a shell command) in an 80 x 25 window of `multiplexer` whose TERM is `term`,
// and gives the window's text once the command has printed "rc=" and its end; "" when the
// multiplexer could not be run or the command never got there.
std::string windowAfter(Multiplexer multiplexer, const std::string& term,
                        const std::filesystem::path& dir, const std::string& command) {
  const std::string script = (dir / "run.sh").string();
  {
    std::ofstream out(script);
    out << command << "\necho \"rc=$?\"; echo end\nsleep 60\n";
  }
  const std::string hardcopy = (dir / "window.txt").string();
  std::string start;
  std::string read;
  std::string stop;
  if (multiplexer == Multiplexer::screen) {
    const std::string sockets = (dir / "screens").string();
    std::filesystem::create_directory(sockets);
    std::filesystem::permissions(sockets, std::filesystem::perms::owner_all);
    const std::string screen = "SCREENDIR=" + shellQuoted(sockets) + " screen -S jxkvsx-test";
    start = screen + " -D -m -T " + term + " sh " + shellQuoted(script) + " &";
    read = screen + " -X hardcopy " + shellQuoted(hardcopy);
    stop = screen + " -X quit";
  } else {
    const std::string conf = (dir / "tmux.conf").string();
    std::ofstream(conf) << (multiplexer == Multiplexer::tmux ? ""
                                                             : "set -wg alternate-screen off\n")
                        << "set -g default-terminal " << term << "\n";
    // A server of its own for each run, its socket in the run's directory: one just told to end
    // may still be going when the next run starts.
    const std::string tmux =
        "tmux -S " + shellQuoted((dir / "tmux.socket").string()) + " -f " + shellQuoted(conf);
    start = tmux + " new-session -d -x 80 -y 25 sh " + shellQuoted(script);
    read = tmux + " capture-pane -p > " + shellQuoted(hardcopy);
    stop = tmux + " kill-server";
  }
  if (std::system(start.c_str()) != 0) return "";
  std::string window;
  for (int tries = 0; tries < 200; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (std::system((read + " 2>/dev/null").c_str()) != 0) continue;
    window = readFile(hardcopy);
    if (window.find("\nend") != std::string::npos || window.starts_with("end")) break;
  }
  // The server may be gone already with the window it ran; what stopping it says does not
  // matter to the test (the C library's fortified system() wants it taken).
  [[maybe_unused]] const int stopped = std::system((stop + " >/dev/null 2>&1").c_str());
  return trimmed(window);
}

// The program as the shell in the window runs it, its clock fast where libfaketime is installed.
std::string programCommand(const std::filesystem::path& dir, const std::string& redirection) {
  std::string command = "cd " + shellQuoted(dir.string()) + " && ";
  if (const std::string library = testing::fakeTimeLibrary(); !library.empty()) {
    command += "LD_PRELOAD=" + shellQuoted(library) +
               " FAKETIME='@2001-01-05 09:07:03 x50' FAKETIME_DONT_RESET=1 ";
  }
  return command + JXKVSX_PROGRAM + redirection;
}

struct RunCase {
  const char* name;
  const char* configuration;  // "" for the sample's
  const char* redirection;
};

// What the window shows after the run and the shell's "rc=0": on a terminal that ignores the
// switch to the alternate screen, a clean screen with the message at its top; on one that
// switches, the shell's "before" and the message under it.
std::string expectedWindow(const std::string& message, bool switches) {
  return (switches ? std::string("before\n") : std::string()) + message + "rc=0\nend\n";
}

TEST(InAMultiplexer, TheOperatorGetsACleanScreenOrTheirOwnBack) {
  if (std::system("command -v screen >/dev/null && command -v tmux >/dev/null") != 0) {
    GTEST_SKIP() << "GNU screen and tmux are not installed";
  }
  const RunCase runs[] = {
      {"a success", "", ""},
      {"a failure", "NOLOG.TXT\r\nOUT.BBS\r\n", ""},
      {"not enough data, no key to come", "activity.log\r\nOUT.BBS\r\nLabel\r\n", " </dev/null"},
  };
  const std::string messages[] = {
      "",
      std::string(testing::kMissingFileText),
      std::string(testing::kNotEnoughDataText),
  };
  for (const Multiplexer multiplexer :
       {Multiplexer::screen, Multiplexer::tmuxWithoutAlternateScreen, Multiplexer::tmux}) {
    for (const char* term : {"screen", "xterm-256color", "tmux-256color"}) {
      for (std::size_t i = 0; i < std::size(runs); ++i) {
        const RunCase& run = runs[i];
        TemporaryDirectory dir;
        dir.write("jxkvsx.cfg", *run.configuration != '\0' ? std::string(run.configuration)
                                                           : sampleFile("jxkvsx.cfg"));
        dir.write("activity.log", sampleFile("activity.log"));
        const std::string name =
            std::string(nameOf(multiplexer)) + ", TERM=" + term + ", " + run.name;
        const std::string window =
            windowAfter(multiplexer, term, dir.path(),
                        "clear; echo before; " + programCommand(dir.path(), run.redirection));
        EXPECT_EQ(window, expectedWindow(messages[i], multiplexer == Multiplexer::tmux))
            << "case " << name;
      }
    }
  }
}

}  // namespace
}  // namespace jxkvsx
