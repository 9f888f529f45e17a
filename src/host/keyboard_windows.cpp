/*
 * Turns a Windows input handle into a stream of keys. The constructor sorts the handle once into
 * console, pipe or other, and that choice steers both polling and waiting. A console is read event
 * by event through consoleKeyText, the other kinds byte by byte through readByte. Once ended_ is
 * set nothing here clears it, and pollKey and waitForKey then leave the handle alone.
 */
#include "host/keyboard_windows.h"

#include <windows.h>

#include <algorithm>

namespace jxkvsx {
namespace {

// Keys that only change what other keys mean; DOS gave no key for them either.
constexpr std::uint16_t kShiftKeys[] = {VK_SHIFT,    VK_CONTROL,  VK_MENU,  VK_CAPITAL, VK_NUMLOCK,
                                        VK_SCROLL,   VK_LWIN,     VK_RWIN,  VK_LSHIFT,  VK_RSHIFT,
                                        VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU};

constexpr int kPipeWaitStepMilliseconds = 10;

std::string utf8Of(std::uint16_t unit) {
  std::uint32_t code = unit;
  // Each event carries a single unit, so half of a pair has no encoding of its own: 0xD83D goes
  // out as EF BF BD.
  if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
  std::string text;
  if (code < 0x80) {
    text.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (code >> 6)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    // A 16-bit unit needs three bytes at most: 0x2554 gives E2 95 94.
    text.push_back(static_cast<char>(0xE0 | (code >> 12)));
    text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return text;
}

}  // namespace

std::string consoleKeyText(const ConsoleKeyEvent& event) {
  if (!event.keyDown) return "";
  if (event.character != 0) return utf8Of(event.character);
  if (std::find(std::begin(kShiftKeys), std::end(kShiftKeys), event.virtualKey) !=
      std::end(kShiftKeys)) {
    return "";
  }
  // The braces keep the NUL as a real character, so F1 (scan code 0x3B) gives the two bytes 00 3B,
  // which pollKey does not take for empty.
  return std::string{'\0', static_cast<char>(event.scanCode & 0xFF)};
}

HostKeyboard::HostKeyboard(void* input) : input_(input), kind_(Kind::other) {
  DWORD mode = 0;
  if (input == nullptr || input == INVALID_HANDLE_VALUE) {
    ended_ = true;
  } else if (GetConsoleMode(input, &mode)) {
    kind_ = Kind::console;
  } else if (GetFileType(input) == FILE_TYPE_PIPE) {
    kind_ = Kind::pipe;
  }
}

std::string HostKeyboard::pollKey() {
  if (ended_) return "";
  if (kind_ != Kind::console) return readByte();
  for (;;) {
    DWORD waiting = 0;
    // ReadConsoleInputW blocks on an empty buffer, so the count is asked for first.
    if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return "";
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &read) || read == 0) return "";
    if (record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    std::string text = consoleKeyText({key.bKeyDown != 0, key.wVirtualKeyCode, key.wVirtualScanCode,
                                       static_cast<std::uint16_t>(key.uChar.UnicodeChar)});
    if (!text.empty()) return text;
  }
}

std::string HostKeyboard::readByte() {
  if (kind_ == Kind::pipe) {
    DWORD available = 0;
    // ReadFile would block on an empty pipe; the peek fails once the writer has closed and the
    // last byte is read.
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) {
      ended_ = true;
      return "";
    }
    if (available == 0) return "";
  }
  char byte = 0;
  DWORD got = 0;
  if (!ReadFile(input_, &byte, 1, &got, nullptr) || got == 0) {
    ended_ = true;
    return "";
  }
  return std::string(1, byte);
}

void HostKeyboard::waitForKey(int milliseconds) {
  if (ended_ || milliseconds <= 0) return;
  if (kind_ == Kind::console) {
    // Any unread event ends this wait, even a key release, so pollKey may still return ""
    // afterwards.
    WaitForSingleObject(input_, static_cast<DWORD>(milliseconds));
    return;
  }
  if (kind_ != Kind::pipe) return;
  // A pipe has nothing to wait on: it is looked at now and then.
  for (int waited = 0; waited < milliseconds; waited += kPipeWaitStepMilliseconds) {
    DWORD available = 0;
    if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr) || available > 0) return;
    // The last sleep is cut to what is left: 25 milliseconds are slept as 10, 10 and 5.
    Sleep(static_cast<DWORD>(std::min(kPipeWaitStepMilliseconds, milliseconds - waited)));
  }
}

void HostKeyboard::endKeyWait() {
  if (kind_ == Kind::console) FlushConsoleInputBuffer(input_);
}

}  // namespace jxkvsx
