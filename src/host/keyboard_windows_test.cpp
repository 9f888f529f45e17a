/*
 * Checks the keyboard in two ways: consoleKeyText gets hand-made events, so no console is needed,
 * and HostKeyboard gets real handles of a pipe and of the NUL device. The tests close the handles
 * themselves, since the keyboard does not own them.
 */
#include "host/keyboard_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace jxkvsx {
namespace {

TEST(HostKeyboard, KeyEventsAsText) {
  struct Case {
    const char* name;
    ConsoleKeyEvent event;
    // A std::string, because the texts of F1 and the up arrow begin with a NUL byte, where a C
    // string would end.
    std::string text;
  };
  const Case cases[] = {
      {"a letter", {true, 'A', 0x1E, 'a'}, "a"},
      {"Enter", {true, VK_RETURN, 0x1C, '\r'}, "\r"},
      {"Escape", {true, VK_ESCAPE, 0x01, 0x1B}, "\x1b"},
      {"a letter of code page 437", {true, 0xDE, 0x28, 0x00E9}, "\xC3\xA9"},
      {"a box-drawing character", {true, 0, 0, 0x2554}, "\xE2\x95\x94"},
      {"half a surrogate pair", {true, 0, 0, 0xD83D}, "\xEF\xBF\xBD"},
      {"F1", {true, VK_F1, 0x3B, 0}, std::string("\0\x3B", 2)},
      {"the up arrow", {true, VK_UP, 0x48, 0}, std::string("\0\x48", 2)},
      {"a release", {false, 'A', 0x1E, 'a'}, ""},
      {"Shift alone", {true, VK_SHIFT, 0x2A, 0}, ""},
      {"Ctrl alone", {true, VK_CONTROL, 0x1D, 0}, ""},
      {"Alt alone", {true, VK_MENU, 0x38, 0}, ""},
      {"Caps Lock", {true, VK_CAPITAL, 0x3A, 0}, ""},
      {"the Windows key", {true, VK_LWIN, 0x5B, 0}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(consoleKeyText(c.event), c.text) << "case " << c.name;
}

// Standard input from a pipe: every byte is a key, and its end ends the input.
TEST(HostKeyboard, BytesOfAPipeAreKeysUntilItEnds) {
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  ASSERT_TRUE(CreatePipe(&reading, &writing, nullptr, 0));
  HostKeyboard keyboard(reading);
  EXPECT_EQ(keyboard.pollKey(), "") << "nothing typed yet";
  EXPECT_FALSE(keyboard.inputEnded());
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writing, "xy", 2, &written, nullptr));
  // Both bytes are in the pipe already, so this returns at its first peek, not after a second.
  keyboard.waitForKey(1000);
  EXPECT_EQ(keyboard.pollKey(), "x");
  EXPECT_EQ(keyboard.pollKey(), "y");
  // Empty but with the writer still open, the pipe gives no key and has not ended.
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_FALSE(keyboard.inputEnded());
  CloseHandle(writing);
  // The poll has to come before inputEnded, which only reports what an earlier read found out.
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_TRUE(keyboard.inputEnded());
  CloseHandle(reading);
}

TEST(HostKeyboard, TheNulDeviceEndsTheInputAtOnce) {
  const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  HostKeyboard keyboard(nul);
  // NUL is neither console nor pipe, so the read is tried at once and gets zero bytes, which
  // counts as the end.
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_TRUE(keyboard.inputEnded());
  CloseHandle(nul);
  HostKeyboard none(INVALID_HANDLE_VALUE);
  EXPECT_TRUE(none.inputEnded());
}

}  // namespace
}  // namespace jxkvsx
