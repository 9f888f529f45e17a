#include "host/terminal_environment_windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "host/signals_windows.h"

namespace jxkvsx {
namespace {

TEST(ConsoleFacts, SeenOnlyWhereSomeoneCanLook) {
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

// Only a double-click's window, seen, the program's alone and opened by the shell, goes with
// the run; everything a prompt, a batch file, `start` or a scheduled task gives stays.
TEST(ConsoleFacts, OnlyTheShellsOwnWindowForTheProgramClosesWithTheRun) {
  const ConsoleFacts seen{true, true, true, true, true};
  struct Case {
    const char* name;
    ConsoleFacts facts;
    unsigned long processes;
    bool shell;
    ScreenAfterTheRun after;
  };
  const Case cases[] = {
      {"a double-click", seen, 1, true, ScreenAfterTheRun::closesWithTheRun},
      {"a prompt's console", seen, 2, false, ScreenAfterTheRun::stays},
      {"a batch file started from the shell", seen, 2, true, ScreenAfterTheRun::stays},
      {"start, or a task with a console of its own", seen, 1, false, ScreenAfterTheRun::stays},
      {"a hidden window from the shell",
       {true, true, true, false, true},
       1,
       true,
       ScreenAfterTheRun::stays},
      {"output to a file from the shell",
       {false, true, true, true, true},
       1,
       true,
       ScreenAfterTheRun::stays},
      {"no console process list", seen, 0, true, ScreenAfterTheRun::stays},
  };
  for (const Case& c : cases) {
    ConsoleFacts facts = c.facts;
    facts.consoleProcesses = c.processes;
    facts.startedByTheShell = c.shell;
    EXPECT_EQ(screenAfterTheRunFor(facts), c.after) << "case " << c.name;
  }
}

TEST(ConsoleFacts, TheTestsOwnOutputIsNoConsoleToTake) {
  // CTest reads the tests' output through a pipe: nothing here may be taken or changed.
  const ConsoleFacts facts = consoleFactsOfTheProcess();
  EXPECT_FALSE(facts.outputIsConsole);
  EXPECT_FALSE(consoleIsSeen(facts));
  EXPECT_EQ(screenAfterTheRunFor(facts), ScreenAfterTheRun::stays);
  TakenConsole console;
  EXPECT_FALSE(console.virtualTerminal());
}

TEST(ReadTerminalEnvironment, AConsoleIsATerminalOnlyOnceTaken) {
  ASSERT_EQ(_putenv("COLORTERM=truecolor"), 0);
  const TerminalEnvironment headless = readTerminalEnvironment(nullptr);
  EXPECT_FALSE(headless.outputIsTerminal);
  EXPECT_FALSE(displayChoiceFor(headless).terminal);
  // The tests' output is a pipe, whose console (there is none) takes no control sequences: a
  // terminal of no type, which has no run page.
  TakenConsole console;
  ASSERT_FALSE(console.virtualTerminal());
  const TerminalEnvironment taken = readTerminalEnvironment(&console);
  EXPECT_TRUE(taken.outputIsTerminal);
  EXPECT_EQ(taken.term, std::nullopt);
  EXPECT_EQ(taken.colorterm, std::optional<std::string>("truecolor"));
  EXPECT_EQ(taken.entry, std::nullopt);
  const DisplayChoice choice = displayChoiceFor(taken);
  EXPECT_TRUE(choice.terminal);
  EXPECT_FALSE(choice.runPage);
  EXPECT_EQ(choice.rendering.characters, CharacterSet::utf8);
  ASSERT_EQ(_putenv("COLORTERM="), 0);
}

}  // namespace
}  // namespace jxkvsx
