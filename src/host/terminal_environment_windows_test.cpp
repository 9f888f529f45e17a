#include "host/terminal_environment_windows.h"

#include <gtest/gtest.h>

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

TEST(ConsoleFacts, TheTestsOwnOutputIsNoConsoleToTake) {
  // CTest reads the tests' output through a pipe: nothing here may be taken or changed.
  const ConsoleFacts facts = consoleFactsOfTheProcess();
  EXPECT_FALSE(facts.outputIsConsole);
  EXPECT_FALSE(consoleIsSeen(facts));
  TakenConsole console;
  EXPECT_FALSE(console.virtualTerminal());
}

}  // namespace
}  // namespace jxkvsx
