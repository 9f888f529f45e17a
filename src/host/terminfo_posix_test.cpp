#include "host/terminfo_posix.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "console/page.h"
#include "terminal/display_choice.h"
#include "testing/process.h"

namespace jxkvsx {
namespace {

// A terminal type that no terminfo database holds.
constexpr const char* kWithoutEntry = "jxkvsx-test-terminal";

TEST(ReadTerminfo, EachTerminalTypeOfTheHost) {
  struct Case {
    const char* term;
    bool entry;
    // What the entry gives, without padding.
    std::string enterAlternateScreen;
    std::string clearScreen;
    std::string hideCursor;
    std::string cursorToRow2Column5;
    std::string lightMagenta;  // setaf 13, "" when the entry has fewer colours
    // What the choice makes of it, for a terminal in a UTF-8 locale and outside one.
    bool runPage;
    ColourMode colours;
    // With COLORTERM=truecolor, which screen sessions and the Linux console inherit from the
    // emulator they were started in.
    ColourMode coloursWithTruecolor;
    CharacterSet charactersOutsideUtf8;
  };
  const Case cases[] = {
      {"xterm-256color", true, "\x1b[?1049h\x1b[22;0;0t", "\x1b[H\x1b[2J", "\x1b[?25l", "\x1b[2;5H",
       "\x1b[95m", true, ColourMode::ansi16, ColourMode::trueColour, CharacterSet::lineDrawing},
      {"screen", true, "\x1b[?1049h", "\x1b[H\x1b[J", "\x1b[?25l", "\x1b[2;5H", "", true,
       ColourMode::eight, ColourMode::eight, CharacterSet::lineDrawing},
      {"tmux-256color", true, "\x1b[?1049h", "\x1b[H\x1b[J", "\x1b[?25l", "\x1b[2;5H", "\x1b[95m",
       true, ColourMode::ansi16, ColourMode::trueColour, CharacterSet::lineDrawing},
      {"linux", true, "", "\x1b[H\x1b[J", "\x1b[?25l\x1b[?1c", "\x1b[2;5H", "", true,
       ColourMode::eight, ColourMode::eight, CharacterSet::lineDrawing},
      {"vt100", true, "", "\x1b[H\x1b[J", "", "\x1b[2;5H", "", true, ColourMode::none,
       ColourMode::none, CharacterSet::lineDrawing},
      {"dumb", true, "", "", "", "", "", false, ColourMode::none, ColourMode::none,
       CharacterSet::ascii},
      // No entry: the built-in bytes.
      {kWithoutEntry, false, "\x1b[?1049h", "\x1b[2J\x1b[H", "\x1b[?25l", "\x1b[2;5H", "", true,
       ColourMode::ansi16, ColourMode::trueColour, CharacterSet::ascii},
  };
  for (const Case& c : cases) {
    // No terminal to pad for: the sequences as the entry gives them, padding aside.
    const std::optional<TerminalCapabilities> entry = readTerminfo(c.term, -1);
    ASSERT_EQ(entry.has_value(), c.entry) << "case " << c.term;
    const DisplayChoice choice = chooseDisplay(true, c.term, entry, nullptr, true);
    const TerminalCapabilities& terminal = choice.rendering.capabilities;
    EXPECT_EQ(terminal.enterAlternateScreen.bare, c.enterAlternateScreen) << "case " << c.term;
    EXPECT_EQ(terminal.clearScreen.bare, c.clearScreen) << "case " << c.term;
    EXPECT_EQ(terminal.hideCursor.bare, c.hideCursor) << "case " << c.term;
    const std::size_t row2Column5 = kColumns + 4;
    EXPECT_EQ(terminal.hasCursorAddressing() ? withoutPadding(terminal.cursorTo[row2Column5]) : "",
              c.cursorToRow2Column5)
        << "case " << c.term;
    if (!c.lightMagenta.empty()) {
      EXPECT_EQ(terminal.foreground.at(13).bare, c.lightMagenta) << "case " << c.term;
    }
    EXPECT_EQ(choice.runPage, c.runPage) << "case " << c.term;
    EXPECT_EQ(choice.rendering.colourMode, c.colours) << "case " << c.term;
    EXPECT_EQ(chooseDisplay(true, c.term, entry, "truecolor", true).rendering.colourMode,
              c.coloursWithTruecolor)
        << "case " << c.term;
    EXPECT_EQ(choice.rendering.characters, CharacterSet::utf8) << "case " << c.term;
    EXPECT_EQ(chooseDisplay(true, c.term, entry, nullptr, false).rendering.characters,
              c.charactersOutsideUtf8)
        << "case " << c.term;
  }
}

TEST(ReadTerminfo, PaddingIsKeptForTheRunAndStrippedForTheSignalHandler) {
  // vt100's clear screen asks for 50 ms of padding, its reset for 2.
  const std::optional<TerminalCapabilities> vt100 = readTerminfo("vt100", -1);
  ASSERT_TRUE(vt100.has_value());
  EXPECT_EQ(vt100->clearScreen.bare, "\x1b[H\x1b[J");
  EXPECT_EQ(vt100->resetAttributes.bare, "\x1b[m\x0f");
  // Whatever tputs pads with, the sequence itself comes first and no "$<" delay is left.
  EXPECT_EQ(vt100->clearScreen.padded.rfind(vt100->clearScreen.bare, 0), 0u);
  EXPECT_EQ(vt100->clearScreen.padded.find("$<"), std::string::npos);
  EXPECT_EQ(vt100->resetAttributes.padded.find("$<"), std::string::npos);
}

// A pseudo-terminal whose line speed the test sets; readTerminfo is handed its descriptor.
class TerminalAtSpeed {
 public:
  explicit TerminalAtSpeed(speed_t speed) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    fd_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    termios mode{};
    if (fd_ < 0 || ::tcgetattr(fd_, &mode) != 0) return;
    ::cfsetospeed(&mode, speed);
    ::tcsetattr(fd_, TCSANOW, &mode);
  }
  ~TerminalAtSpeed() {
    if (fd_ >= 0) ::close(fd_);
    if (master_ >= 0) ::close(master_);
  }
  TerminalAtSpeed(const TerminalAtSpeed&) = delete;
  TerminalAtSpeed& operator=(const TerminalAtSpeed&) = delete;
  int fd() const { return fd_; }

 private:
  int master_ = -1;
  int fd_ = -1;
};

// The terminfo database for the rest of a test: TERMINFO names a directory of its own.
class TerminfoDatabase {
 public:
  explicit TerminfoDatabase(const std::filesystem::path& directory) {
    const char* previous = std::getenv("TERMINFO");
    if (previous != nullptr) previous_ = previous;
    ::setenv("TERMINFO", directory.c_str(), 1);
  }
  ~TerminfoDatabase() {
    if (previous_) {
      ::setenv("TERMINFO", previous_->c_str(), 1);
    } else {
      ::unsetenv("TERMINFO");
    }
  }
  TerminfoDatabase(const TerminfoDatabase&) = delete;
  TerminfoDatabase& operator=(const TerminfoDatabase&) = delete;

 private:
  std::optional<std::string> previous_;
};

TEST(ReadTerminfo, PaddingFollowsTheEntryAndTheLineSpeed) {
  // An entry of our own, compiled with tic: no xon, padding from 9600 bits a second up.
  testing::TemporaryDirectory dir;
  dir.write("slow.src",
            "jxkvsx-slow|a terminal that needs padding,\n"
            "\tpb#9600, cols#80, lines#25,\n"
            "\tclear=\\E[H\\E[J$<50>, cup=\\E[%i%p1%d;%p2%dH, sgr0=\\E[m,\n");
  const std::string compile =
      "tic -x -o " + (dir.path() / "db").string() + " " + (dir.path() / "slow.src").string();
  ASSERT_EQ(std::system(compile.c_str()), 0);
  const TerminfoDatabase database(dir.path() / "db");
  struct Case {
    const char* name;
    const char* term;
    speed_t speed;
    std::size_t padCharacters;
  };
  const Case cases[] = {
      {"38400 bits a second", "jxkvsx-slow", B38400, 213},
      {"115200", "jxkvsx-slow", B115200, 640},
      {"9600, the padding speed", "jxkvsx-slow", B9600, 53},
      {"4800, below it", "jxkvsx-slow", B4800, 0},
      {"vt100, which has xon", "vt100", B38400, 0},
      {"vt100 at 115200", "vt100", B115200, 0},
  };
  for (const Case& c : cases) {
    const TerminalAtSpeed terminal(c.speed);
    ASSERT_GE(terminal.fd(), 0);
    const std::optional<TerminalCapabilities> entry = readTerminfo(c.term, terminal.fd());
    ASSERT_TRUE(entry.has_value()) << "case " << c.name;
    EXPECT_EQ(entry->clearScreen.bare, "\x1b[H\x1b[J") << "case " << c.name;
    EXPECT_EQ(entry->clearScreen.padded,
              entry->clearScreen.bare + std::string(c.padCharacters, '\0'))
        << "case " << c.name;
  }
}

// What a full redraw needs to write the screen's bottom right cell safely.
TEST(ReadTerminfo, TheLastColumnsWrapAndWhatWritesTheBottomRightCell) {
  struct Case {
    const char* term;
    bool wrapsAtOnce;
    std::string insertCharacter;
    bool backgroundColourErase;
  };
  const Case cases[] = {
      {"ansi", true, "\x1b[1@", false}, {"pcansi", true, "", false},
      {"cons25", true, "\x1b[@", true}, {"xterm-256color", false, "\x1b[1@", true},
      {"vt100", false, "", false},
  };
  for (const Case& c : cases) {
    const std::optional<TerminalCapabilities> entry = readTerminfo(c.term, -1);
    ASSERT_TRUE(entry.has_value()) << "case " << c.term;
    EXPECT_EQ(entry->wrapsAtOnce, c.wrapsAtOnce) << "case " << c.term;
    EXPECT_EQ(entry->insertCharacter.bare, c.insertCharacter) << "case " << c.term;
    EXPECT_EQ(entry->backgroundColourErase, c.backgroundColourErase) << "case " << c.term;
    EXPECT_EQ(entry->clearToLineEnd.bare, "\x1b[K") << "case " << c.term;
  }
}

TEST(ReadTerminfo, NoNameNoEntry) {
  EXPECT_FALSE(readTerminfo(nullptr, -1).has_value());
  EXPECT_FALSE(readTerminfo("", -1).has_value());
  EXPECT_FALSE(readTerminfo(kWithoutEntry, -1).has_value());
}

}  // namespace
}  // namespace jxkvsx
