/*
 * Checks the bytes a TerminalSpeaker sends to start and stop a tone, and what it tells the guard
 * to send if the run is cut short. Sink and guard outlive the speaker, so the tests can also see
 * what its destructor writes.
 */
#include "console/terminal_speaker.h"

#include <gtest/gtest.h>

#include <string>

namespace jxkvsx {
namespace {

class BellGuard : public TerminalGuard {
 public:
  void setScreenRestore(std::string_view) override {}
  void setBellRestore(std::string_view bytes) override { bell = bytes; }
  // A starting value that differs from the empty string, so never being told can be distinguished
  // from being told that nothing needs restoring.
  std::string bell = "untold";
};

TEST(TerminalSpeaker, BellAndTheLinuxConsolesPitch) {
  struct Case {
    const char* name;
    bool linuxConsole;
    std::string started;
    std::string guardWhileSounding;
    std::string stopped;
  };
  const Case cases[] = {
      {"any terminal", false, "\a", "untold", ""},
      {"the Linux console", true, "\x1b[10;1200]\x1b[11;165]\a", "\x1b[10]\x1b[11]",
       "\x1b[10]\x1b[11]"},
  };
  for (const Case& c : cases) {
    StringSink out;
    BellGuard guard;
    {
      TerminalSpeaker speaker(out, c.linuxConsole, &guard);
      // On the Linux console the pitch and the length appear as they are, in [10;1200] and
      // [11;165], before the bell.
      speaker.startTone(1200, 165);
      EXPECT_EQ(out.text, c.started) << "case " << c.name;
      EXPECT_EQ(guard.bell, c.guardWhileSounding) << "case " << c.name;
      out.text.clear();
      speaker.stopTone();
      EXPECT_EQ(out.text, c.stopped) << "case " << c.name;
      out.text.clear();
      // Neither this second stop nor the destructor that follows may write the restoring bytes
      // again.
      speaker.stopTone();
    }
    EXPECT_EQ(out.text, "") << "case " << c.name << ": set back once only";
    if (c.linuxConsole) {
      EXPECT_EQ(guard.bell, "") << "case " << c.name;
    }
  }
}

TEST(TerminalSpeaker, DestroyedWhileChangedSetsTheBellBack) {
  StringSink out;
  {
    // Made without a guard, so the destructor alone has to set the bell back.
    TerminalSpeaker speaker(out, true);
    speaker.startTone(1200, 165);
    out.text.clear();
  }
  EXPECT_EQ(out.text, "\x1b[10]\x1b[11]");
}

}  // namespace
}  // namespace jxkvsx
