#include "host/display_and_speaker.h"

#include <gtest/gtest.h>

#include <string>

namespace jxkvsx {
namespace {

class FixedWindow : public TerminalWindow {
 public:
  TerminalSize size() override { return {}; }
  bool takeResize() override { return false; }
};

class BellGuard : public TerminalGuard {
 public:
  void setScreenRestore(std::string_view) override {}
  void setBellRestore(std::string_view bytes) override { bell = bytes; }
  std::string bell = "untold";
};

TEST(DisplayAndSpeakerFor, TheChoiceDecidesWhatIsWrittenAndHeard) {
  struct Case {
    const char* name;
    bool terminal;
    bool linuxConsole;
    bool runPageSeen;
    std::string lineEnd;
    std::string tone;
    std::string guardWhileSounding;
  };
  const Case cases[] = {
      {"no terminal", false, false, false, "\n", "", "untold"},
      {"a terminal", true, false, true, "\r\n", "\a", "untold"},
      {"the Linux console", true, true, true, "\r\n", "\x1b[10;1200]\x1b[11;165]\a",
       "\x1b[10]\x1b[11]"},
  };
  for (const Case& c : cases) {
    DisplayChoice choice;
    choice.terminal = c.terminal;
    choice.linuxConsole = c.linuxConsole;
    choice.rendering.capabilities.bell = "\a";
    StringSink out;
    FixedWindow window;
    BellGuard guard;
    const DisplayAndSpeaker made = displayAndSpeakerFor(choice, out, window, guard);
    EXPECT_EQ(made.display->runPageSeen(), c.runPageSeen) << "case " << c.name;
    made.display->startPageLineEnd(Colours{}, false);
    EXPECT_EQ(out.text, c.lineEnd) << "case " << c.name;
    out.text.clear();
    made.speaker->startTone(1200, 165);
    EXPECT_EQ(out.text, c.tone) << "case " << c.name;
    EXPECT_EQ(guard.bell, c.guardWhileSounding) << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
