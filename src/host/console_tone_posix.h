#pragma once

#include <memory>

#include "terminal/terminal_speaker.h"

namespace jxkvsx {

// The tone of a Linux virtual console, sounded by the console's own tone ioctl (KDMKTONE), which
// leaves the bell's pitch and length as the operator set them (`setterm --bfreq 0` stays silent
// for the terminal's bell). On any other terminal, and on other systems, there is none.
class HostConsoleTone : public ConsoleTone {
 public:
  // The console tone of terminal `fd` (not owned), or null when `fd` is no Linux virtual console
  // (told by the keyboard-type ioctl, KDGKBTYPE, not by the terminal's name).
  static std::unique_ptr<HostConsoleTone> ofTerminal(int fd);

  bool sound(int hertz, int milliseconds) override;
  void silence() override;

 private:
  explicit HostConsoleTone(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace jxkvsx
