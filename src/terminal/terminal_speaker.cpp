#include "terminal/terminal_speaker.h"

#include <string>

namespace jxkvsx {
namespace {

constexpr std::string_view kDefaultBell = "\x1b[10]\x1b[11]";

}  // namespace

void TerminalSpeaker::startTone(int hertz, int milliseconds) {
  std::string bytes;
  if (linuxConsole_) {
    bytes += "\x1b[10;" + std::to_string(hertz) + "]\x1b[11;" + std::to_string(milliseconds) + "]";
    bellChanged_ = true;
    if (guard_ != nullptr) guard_->setBellRestore(kDefaultBell);
  }
  bytes += bell_;
  if (!bytes.empty()) out_.write(bytes);
}

void TerminalSpeaker::stopTone() {
  if (!bellChanged_) return;
  out_.write(kDefaultBell);
  bellChanged_ = false;
  if (guard_ != nullptr) guard_->setBellRestore("");
}

}  // namespace jxkvsx
