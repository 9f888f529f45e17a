#include "terminal/terminal_speaker.h"

#include <gtest/gtest.h>

#include <string>

namespace jxkvsx {
namespace {

class BellGuard : public TerminalGuard {
 public:
  void setScreenRestore(std::string_view) override {}
  void setBellRestore(std::string_view bytes) override { bell = bytes; }
  std::string bell = "untold";
};

TEST(TerminalSpeaker, BellAndTheLinuxConsolesPitch) {
  struct Case {
    const char* name;
    std::string bell;  // the terminal's entry's
    bool linuxConsole;
    std::string started;
    std::string guardWhileSounding;
    std::string stopped;
  };
  const Case cases[] = {
      {"any terminal", "\a", false, "\a", "untold", ""},
      {"the Linux console", "\a", true, "\x1b[10;1200]\x1b[11;165]\a", "\x1b[10]\x1b[11]",
       "\x1b[10]\x1b[11]"},
      {"a bell of its own", "\x1b[?5h\x1b[?5l", false, "\x1b[?5h\x1b[?5l", "untold", ""},
      {"an entry without a bell", "", false, "", "untold", ""},
  };
  for (const Case& c : cases) {
    StringSink out;
    BellGuard guard;
    {
      TerminalSpeaker speaker(out, c.bell, c.linuxConsole, &guard);
      speaker.startTone(1200, 165);
      EXPECT_EQ(out.text, c.started) << "case " << c.name;
      EXPECT_EQ(guard.bell, c.guardWhileSounding) << "case " << c.name;
      out.text.clear();
      speaker.stopTone();
      EXPECT_EQ(out.text, c.stopped) << "case " << c.name;
      out.text.clear();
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
    TerminalSpeaker speaker(out, "\a", true);
    speaker.startTone(1200, 165);
    out.text.clear();
  }
  EXPECT_EQ(out.text, "\x1b[10]\x1b[11]");
}

}  // namespace
}  // namespace jxkvsx
