#include "viewer/terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/whole_display_file.h"

namespace jxkvsx {
namespace {

using testing::DisplayScreen;
using testing::layOutDisplayFile;
using testing::renderTerminal;

TEST(TerminalRenderer, OutputSequences) {
  // Exact bytes for a small file; the whole report is read back on a terminal emulator in
  // viewer_vterm_test.cpp.
  const DisplayScreen screen = layOutDisplayFile("@CLS@a@1F@b\r\n\r\n@C6@\xC4");
  EXPECT_EQ(renderTerminal(screen, ColourMode::ansi16),
            "\x1b[2J\x1b[H"
            "\x1b[37;40ma\x1b[97;44mb\x1b[0m\r\n"
            "\r\n"
            "\x1b[33;101m\u2500\x1b[0m\r\n");
  EXPECT_EQ(renderTerminal(screen, ColourMode::trueColour),
            "\x1b[2J\x1b[H"
            "\x1b[38;2;170;170;170;48;2;0;0;0ma\x1b[38;2;255;255;255;48;2;0;0;170mb\x1b[0m\r\n"
            "\r\n"
            "\x1b[38;2;170;85;0;48;2;255;85;85m\u2500\x1b[0m\r\n");
  EXPECT_EQ(renderTerminal(layOutDisplayFile("x"), ColourMode::ansi16), "\x1b[37;40mx\x1b[0m\r\n");
}

}  // namespace
}  // namespace jxkvsx
