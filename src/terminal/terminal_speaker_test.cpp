#include "terminal/terminal_speaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/byte_sink.h"

namespace jxkvsx {
namespace {

// The Linux console's tone device, as the speaker calls it.
class RecordingTone : public ConsoleTone {
 public:
  explicit RecordingTone(bool refuses) : refuses_(refuses) {}
  bool sound(int hertz, int milliseconds) override {
    calls.push_back("sound " + std::to_string(hertz) + " " + std::to_string(milliseconds));
    return !refuses_;
  }
  void silence() override { calls.push_back("silence"); }
  std::vector<std::string> calls;

 private:
  bool refuses_;
};

TEST(TerminalSpeaker, TheConsoleToneOrElseTheBellAndNothingTheTerminalKeeps) {
  struct Case {
    const char* name;
    std::string bell;  // the terminal's entry's
    bool consoleTone;  // a Linux virtual console
    bool refused;      // its tone refused (not the controlling terminal, no permission)
    std::string rung;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"any terminal", "\a", false, false, "\a", {}},
      {"the Linux console", "\a", true, false, "", {"sound 1200 165", "silence"}},
      {"the Linux console, its tone refused", "\a", true, true, "\a", {"sound 1200 165"}},
      {"a bell of its own", "\x1b[?5h\x1b[?5l", false, false, "\x1b[?5h\x1b[?5l", {}},
      {"an entry without a bell", "", false, false, "", {}},
  };
  for (const Case& c : cases) {
    StringSink out;
    RecordingTone tone(c.refused);
    {
      TerminalSpeaker speaker(out, c.bell, c.consoleTone ? &tone : nullptr);
      speaker.startTone(1200, 165);
      speaker.stopTone();
      speaker.stopTone();
    }
    // No escape sequence sets the bell's pitch or length, or sets them back.
    EXPECT_EQ(out.text, c.rung) << "case " << c.name;
    EXPECT_EQ(tone.calls, c.calls) << "case " << c.name << ": silenced once only";
  }
}

TEST(TerminalSpeaker, DestroyedWhileSoundingSilencesTheTone) {
  StringSink out;
  RecordingTone tone(false);
  {
    TerminalSpeaker speaker(out, "\a", &tone);
    speaker.startTone(1200, 165);
  }
  EXPECT_EQ(tone.calls, (std::vector<std::string>{"sound 1200 165", "silence"}));
  EXPECT_EQ(out.text, "");
}

}  // namespace
}  // namespace jxkvsx
