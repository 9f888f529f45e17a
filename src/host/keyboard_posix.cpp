#include "host/keyboard_posix.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace jxkvsx {
namespace {

constexpr char kEscape = '\x1b';
// No sequence a terminal sends for one key is longer; a longer one is cut into keys.
constexpr std::size_t kLongestKey = 16;

}  // namespace

bool keyIsComplete(std::string_view bytes) {
  if (bytes.empty()) return false;
  if (bytes.size() >= kLongestKey) return true;
  const auto first = static_cast<unsigned char>(bytes.front());
  if (first >= 0xC2 && first <= 0xF4) {
    // A character in UTF-8: its lead byte tells how many bytes follow.
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
    return bytes.size() >= length;
  }
  if (bytes.front() != kEscape) return true;
  if (bytes.size() == 1) return false;
  if (bytes[1] == '[') {
    if (bytes.size() == 2) return false;
    // The Linux console's F1 to F5: ESC [ [ and a letter.
    if (bytes[2] == '[') return bytes.size() >= 4;
    const auto last = static_cast<unsigned char>(bytes.back());
    return last >= 0x40 && last <= 0x7E;
  }
  if (bytes[1] == 'O') return bytes.size() >= 3;
  return true;
}

HostKeyboard::HostKeyboard(int fd, KeyboardModeGuard* guard) : fd_(fd), guard_(guard) {
  isTerminal_ = tcgetattr(fd_, &saved_) == 0;
}

HostKeyboard::~HostKeyboard() {
  if (held_) {
    releaseTerminal();
  } else {
    HostKeyboard::endKeyWait();
  }
}

std::string HostKeyboard::pollKey() {
  if (ended_) return "";
  enterKeyMode();
  std::string key;
  if (!byteWaiting(0)) return key;
  char byte = 0;
  if (!readByte(byte)) return key;
  key.push_back(byte);
  // Only the bytes already waiting belong to this key: a lone ESC stays a key of its own.
  while (!keyIsComplete(key) && byteWaiting(0) && readByte(byte)) key.push_back(byte);
  return key;
}

void HostKeyboard::waitForKey(int milliseconds) {
  if (!ended_) byteWaiting(milliseconds);
}

void HostKeyboard::endKeyWait() {
  if (held_ || !inKeyMode_) return;
  restoreMode();
  // What was typed during the wait is the run's, not the shell's.
  tcflush(fd_, TCIFLUSH);
}

void HostKeyboard::holdTerminal() {
  held_ = true;
  enterKeyMode();
}

void HostKeyboard::releaseTerminal() {
  held_ = false;
  if (!isTerminal_) return;
  restoreMode();
  tcflush(fd_, TCIFLUSH);
}

void HostKeyboard::restoreMode() {
  if (!inKeyMode_) return;
  tcsetattr(fd_, TCSANOW, &saved_);
  inKeyMode_ = false;
  if (guard_ != nullptr) guard_->setKeyboardRestore(fd_, nullptr);
}

bool HostKeyboard::byteWaiting(int milliseconds) {
  pollfd entry{fd_, POLLIN, 0};
  const int ready = poll(&entry, 1, milliseconds);
  // A hang-up or an error is reported as readable so that the read sees the end.
  return ready > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool HostKeyboard::readByte(char& byte) {
  for (;;) {
    const ssize_t got = read(fd_, &byte, 1);
    if (got == 1) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    ended_ = true;
    return false;
  }
}

void HostKeyboard::enterKeyMode() {
  if (!isTerminal_ || inKeyMode_) return;
  // The mode may have changed since construction (a shell job control stop, another program).
  if (tcgetattr(fd_, &saved_) != 0) return;
  termios keys = saved_;
  // Signals stay as they were, so that an interrupt key still stops the program.
  keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  // The guard learns the mode to put back before the mode changes, so that no signal finds the
  // terminal changed without it.
  if (guard_ != nullptr) guard_->setKeyboardRestore(fd_, &saved_);
  if (tcsetattr(fd_, TCSANOW, &keys) == 0) {
    inKeyMode_ = true;
  } else if (guard_ != nullptr) {
    guard_->setKeyboardRestore(fd_, nullptr);
  }
}

}  // namespace jxkvsx
