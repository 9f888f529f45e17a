#pragma once

#include <string>
#include <utility>

#include "console/byte_sink.h"
#include "console/speaker.h"
#include "terminal/terminal_guard.h"

namespace jxkvsx {

// The tone as the terminal's bell, rung with `bell` (its terminfo entry's; "" rings nothing). On
// the Linux console the bell's pitch and length are set to the tone's first (ESC [10;hertz]
// ESC [11;milliseconds]) and set back to the console's defaults (ESC [10] ESC [11]) when the
// tone is stopped. Other terminals ring their own bell. The sink and the guard are borrowed; the
// guard is told what sets the bell back while it is changed.
class TerminalSpeaker : public Speaker {
 public:
  TerminalSpeaker(ByteSink& out, std::string bell, bool linuxConsole,
                  TerminalGuard* guard = nullptr)
      : out_(out), bell_(std::move(bell)), linuxConsole_(linuxConsole), guard_(guard) {}
  // Sets the bell back if it was changed.
  ~TerminalSpeaker() override { TerminalSpeaker::stopTone(); }
  TerminalSpeaker(const TerminalSpeaker&) = delete;
  TerminalSpeaker& operator=(const TerminalSpeaker&) = delete;

  // Rings the bell (after setting its pitch and length on the Linux console).
  void startTone(int hertz, int milliseconds) override;
  // A bell cannot be cut short; on the Linux console its pitch and length are set back.
  void stopTone() override;

 private:
  ByteSink& out_;
  std::string bell_;
  bool linuxConsole_;
  TerminalGuard* guard_;
  bool bellChanged_ = false;
};

}  // namespace jxkvsx
