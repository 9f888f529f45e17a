/*
 * Runs the factory over four pairings of terminal and console tone, and tells the resulting
 * objects apart by their behaviour: the run page flag, the line end written, and whether starting
 * a tone reaches the sink as a bell or the console tone as a call.
 */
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

class NoGuard : public TerminalGuard {
 public:
  void setScreenRestore(std::string_view) override {}
};

// Its `sound` returns true, as a console that played the tone would; with it the last case expects
// no bell byte.
class CountingTone : public ConsoleTone {
 public:
  bool sound(int, int) override {
    ++sounded;
    return true;
  }
  void silence() override {}
  int sounded = 0;
};

TEST(DisplayAndSpeakerFor, TheChoiceDecidesWhatIsWrittenAndHeard) {
  struct Case {
    const char* name;
    bool terminal;
    bool consoleTone;
    bool runPageSeen;
    std::string lineEnd;
    std::string bell;
    int tonesSounded;
  };
  const Case cases[] = {
      {"no terminal", false, false, false, "\n", "", 0},
      {"no terminal, a console tone", false, true, false, "\n", "", 0},
      {"a terminal", true, false, true, "\r\n", "\a", 0},
      {"the Linux console", true, true, true, "\r\n", "", 1},
  };
  for (const Case& c : cases) {
    DisplayChoice choice;
    choice.terminal = c.terminal;
    // Not assigned from a literal: see builtInXtermCapabilities.
    choice.rendering.capabilities.bell.assign(1, '\a');
    // These are declared before `made`, which borrows them, so they are destroyed after it.
    StringSink out;
    FixedWindow window;
    NoGuard guard;
    CountingTone tone;
    const DisplayAndSpeaker made =
        displayAndSpeakerFor(choice, out, window, guard, c.consoleTone ? &tone : nullptr);
    EXPECT_EQ(made.display->runPageSeen(), c.runPageSeen) << "case " << c.name;
    made.display->startPageLineEnd(Colours{}, false);
    EXPECT_EQ(out.text, c.lineEnd) << "case " << c.name;
    // Drops the line end, so the next check sees only the speaker's bytes.
    out.text.clear();
    made.speaker->startTone(1200, 165);
    EXPECT_EQ(out.text, c.bell) << "case " << c.name;
    EXPECT_EQ(tone.sounded, c.tonesSounded) << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
