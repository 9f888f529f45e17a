/*
 * Tests the console decisions that can be checked without a real console: two tables go through
 * consoleIsSeen and statusOfControlEvent, and the last test asks the running process itself.
 */
#include "host/terminal_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace jxkvsx {
namespace {

TEST(WindowsConsole, SeenOnlyWhereSomeoneCanLook) {
  struct Case {
    const char* name;
    ConsoleFacts facts;
    bool seen;
  };
  const Case cases[] = {
      {"a console window on the desktop", {true, true, true, true, true}, true},
      {"a terminal program's pseudo console", {true, true, true, false, false}, true},
      {"output to a file or a pipe", {false, true, true, true, true}, false},
      {"a task run whether or not a user is logged on", {true, false, true, true, true}, false},
      {"a console without a window", {true, true, false, false, false}, false},
      {"a console window started hidden", {true, true, true, false, true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(consoleIsSeen(c.facts), c.seen) << "case " << c.name;
}

TEST(WindowsConsole, ControlEventsEndWithTheStatusOfTheirSignal) {
  struct Case {
    DWORD event;
    int status;
  };
  const Case cases[] = {
      {CTRL_C_EVENT, 130},      {CTRL_BREAK_EVENT, 130},    {CTRL_CLOSE_EVENT, 129},
      {CTRL_LOGOFF_EVENT, 143}, {CTRL_SHUTDOWN_EVENT, 143}, {99, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statusOfControlEvent(c.event), c.status) << "case " << c.event;
  }
}

TEST(WindowsConsole, TheTestsOwnOutputIsNoConsoleToTake) {
  // CTest reads the tests' output through a pipe: nothing here may be taken or changed.
  const ConsoleFacts facts = consoleFactsOfTheProcess();
  // Run by hand with output straight to a console, this fails.
  EXPECT_FALSE(facts.outputIsConsole);
  EXPECT_FALSE(consoleIsSeen(facts));
  WindowsConsole console;
  EXPECT_FALSE(console.virtualTerminal());
}

}  // namespace
}  // namespace jxkvsx
