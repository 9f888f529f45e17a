#pragma once

// What ends the program from outside on Windows, and what it gives back first. Windows has no
// signals for that: the console's control events stand for them (Ctrl-C and Ctrl-Break for
// SIGINT, closing the window for SIGHUP, a logoff or a shutdown for SIGTERM), and a crash for a
// fault. The control handler runs on a thread of its own, which Windows starts for each event,
// and can reach no object of main's, so what it needs is kept here, and nowhere else in the
// program: the bytes that give the screen back (HostTerminalGuard's word), the
// console's modes (TakenConsole's), and whether an ending must wait.

#include <string_view>

namespace jxkvsx {

// The exit status of a run ended by a console control event, as the signal the event stands
// for ends it on Linux (128 + its number): Ctrl-C and Ctrl-Break are SIGINT (130), closing the
// console window SIGHUP (129), a logoff or a shutdown SIGTERM (143). 0 for an unknown event.
int statusOfControlEvent(unsigned long event);

// Installs the console control handler, and puts standard output in binary mode for the parts
// below; main calls it once, first. Ctrl-C, Ctrl-Break, closing the window, logoff and shutdown
// write the restore parts kept below to standard output, put the console's modes back as
// TakenConsole took them and end the program with statusOfControlEvent. The handler agrees with
// the run's thread through one lock over everything it reads: while an ending waits
// (holdEndings), an event only waits, and the run's thread ends the program when it lets it
// through. A crash gives the console back too, and the program then dies of it as it would have.
void installSignalHandlers();

// The parts of what gives the console back, written to standard output in this order before the
// console's modes are put back.
enum class RestorePart { screen };

// Keeps `bytes` as `part`, under the lock, so that an ending never finds a part half-written.
void keepRestorePart(RestorePart part, std::string_view bytes);

// Why an ending must wait: the display writes (so that no write is cut in two), or the report is
// open (so that no report is left cut off).
enum class EndingWait { displayWrites, reportOpen };

// An ending that comes while any wait is held is put off; when the last is let go, the program
// ends with the first such ending.
void holdEndings(EndingWait why);
void letEndingsThrough(EndingWait why);

// Standard output's console, taken for the terminal display for the life of the object: its
// output mode gains virtual-terminal processing and its output code page becomes UTF-8; both are
// put back, and the keys typed during the run are dropped from the console's input so that
// nothing of them reaches the shell, when the object is destroyed or a control event ends the
// program.
class TakenConsole {
 public:
  TakenConsole();
  ~TakenConsole();
  TakenConsole(const TakenConsole&) = delete;
  TakenConsole& operator=(const TakenConsole&) = delete;

  // The console took virtual-terminal processing; without it no control sequence may be sent.
  bool virtualTerminal() const { return virtualTerminal_; }

 private:
  bool virtualTerminal_ = false;
};

}  // namespace jxkvsx
