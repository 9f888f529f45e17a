/*
 * Drives a TextConsole over a HeadlessDisplay and compares what the StringSink collected, to pin
 * down which console output leaves the program in a run without a terminal.
 */
#include "console/headless_display.h"

#include <gtest/gtest.h>

#include "console/screens.h"
#include "testing/fakes.h"

namespace jxkvsx {
namespace {

TEST(HeadlessDisplay, OnlyTheStartPageTextReachesTheSink) {
  StringSink sink;
  HeadlessDisplay display(sink);
  TextConsole console(display);
  showRunPage(console);
  drawAnalysisWindow(console);
  console.writeText("on the run page");
  console.endLine();
  showStartPage(console);
  console.setColours(14, 1);
  // Longer than the 80 columns of a page, so a line end added where the console wraps would show
  // up in the sink.
  const std::string longLine(100, 'x');
  console.writeText("Unspecified error has occurred.... Error ");
  console.writeText(" 62 ");
  console.endLine();
  console.writeText(longLine);
  console.endLine();
  console.endConsole();
  EXPECT_EQ(sink.text, "Unspecified error has occurred.... Error  62 \n" + longLine + "\n");
}

TEST(HeadlessDisplay, AMessageThatWaitsForAKeyIsWrittenOut) {
  StringSink sink;
  HeadlessDisplay display(sink);
  testing::ScriptedKeyboard keyboard({}, true);
  TextConsole console(display);
  showRunPage(console);
  const std::string_view lines[] = {"first line", "second"};
  // Called with the run page shown; the text can reach the sink only by way of the start page.
  showMessageAndWait(console, keyboard, lines, ScreenAfterTheRun::stays);
  EXPECT_EQ(sink.text, "first line\nsecond\n");
}

}  // namespace
}  // namespace jxkvsx
