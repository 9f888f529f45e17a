/*
 * Checks the exit status of each console control event by calling statusOfControlEvent directly,
 * with no handler installed; 99 is an unknown event and gives 0.
 */
#include "host/signals_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace jxkvsx {
namespace {

TEST(ControlEvents, EndWithTheStatusOfTheirSignal) {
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

}  // namespace
}  // namespace jxkvsx
