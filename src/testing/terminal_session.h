#pragma once

// Running the real program on a pseudo-terminal, as an operator runs it, with its output drawn
// on an emulated terminal.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/vterm_screen.h"

namespace jxkvsx::testing {

struct SessionOptions {
  // TERM; unset when empty optional.
  std::optional<std::string> term = "xterm-256color";
  // COLORTERM; unset when empty optional.
  std::optional<std::string> colorterm;
  // LC_ALL, the locale whose character set the program writes in; unset when empty optional.
  std::optional<std::string> locale = "C.UTF-8";
  // The emulated terminal the output is drawn on.
  EmulatorKind emulator;
  int rows = 25;
  int columns = 80;
  // The program's clock: fifty times fast (the pause takes a few milliseconds), or standing
  // still from the start (the pause never ends, until a signal ends the program).
  bool clockStands = false;
  // Fed to the emulator before the program starts: what the operator's screen held.
  std::string screenBefore;
  // When set, a shell with job control runs this script on the terminal instead of the program;
  // "$JXKVSX" in it names the program.
  std::string shellScript;
  // Standard input from /dev/null instead of the terminal.
  bool inputRedirected = false;
  // A shared library loaded into the program before the others (LD_PRELOAD), beside
  // libfaketime; none when empty. `environment` goes into its environment too.
  std::string preloadLibrary;
  std::vector<std::pair<std::string, std::string>> environment;
  // When set, standard input is a pipe that carries these bytes and then ends, as in
  // `echo | jxkvsx`.
  std::optional<std::string> pipedInput;
  // When set, standard output goes to this file in the directory instead of the terminal.
  std::string outputFile;
};

// The program started in `directory` on a new pseudo-terminal, standard input, output and error
// on it, with the session's terminal as its controlling terminal.
class TerminalSession {
 public:
  TerminalSession(const std::filesystem::path& directory, const SessionOptions& options);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  EmulatedTerminal& screen() { return screen_; }
  // Feeds the program's output to the emulator one byte at a time until `done` holds after a
  // byte; false when the output ends first (or, as a safety net only, a minute passes).
  bool feedUntil(const std::function<bool(const EmulatedTerminal&)>& done);
  // Feeds the rest of the output; returns the exit status, 128 + the signal that ended it.
  int finish();
  // Bytes typed on the keyboard.
  void type(std::string_view bytes);
  // Waits until at least `count` typed bytes wait to be read by the program. The terminal takes
  // typed bytes in a moment after they are written, and a signal sent from outside can overtake
  // them; false if the program ends first (or, as a safety net only, a minute passes).
  bool waitForTypedBytes(int count);
  void sendSignal(int number);
  // Sends a signal to the terminal's foreground process group (the program under a shell).
  void signalForeground(int number);
  // Changes the window's size (the program gets SIGWINCH) and the emulator's with it.
  void resize(int rows, int columns);
  // The terminal's mode now.
  termios currentMode() const;
  // The terminal's mode as the program left it, read when it ended.
  const termios& modeAtEnd() const { return modeAtEnd_; }
  // How many bytes typed on the keyboard were left unread when the program ended.
  int unreadAtEnd() const { return unreadAtEnd_; }
  // Everything the program wrote so far.
  const std::string& output() const { return pending_; }
  // The mode the terminal had before the program started.
  const termios& modeBefore() const { return modeBefore_; }

 private:
  // Reads what the program wrote; false once nothing more can come.
  bool readMore();
  void childEnded(int status);

  EmulatedTerminal screen_;
  std::chrono::steady_clock::time_point started_;
  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  std::string pending_;
  std::size_t fed_ = 0;
  bool ended_ = false;
  bool outputEnded_ = false;
  int exitStatus_ = -1;
  termios modeBefore_{};
  termios modeAtEnd_{};
  int unreadAtEnd_ = -1;
};

}  // namespace jxkvsx::testing
