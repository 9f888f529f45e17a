#pragma once

#include <string>
#include <utility>

#include "console/byte_sink.h"
#include "console/speaker.h"

namespace jxkvsx {

// A tone that the terminal's own device sounds at a pitch and for a time, leaving its bell as
// the operator set it: the Linux virtual console's.
class ConsoleTone {
 public:
  virtual ~ConsoleTone() = default;
  // Starts the tone; false when the device refuses it (not the controlling terminal, no
  // permission).
  virtual bool sound(int hertz, int milliseconds) = 0;
  // Stops a tone still sounding.
  virtual void silence() = 0;
};

// The tone as the terminal's console tone where it has one (`tone`, borrowed; null for none),
// else as its bell, rung with `bell` (its terminfo entry's; "" rings nothing). Nothing the
// terminal keeps is changed: the bell's pitch and length stay the operator's.
class TerminalSpeaker : public Speaker {
 public:
  TerminalSpeaker(ByteSink& out, std::string bell, ConsoleTone* tone = nullptr)
      : out_(out), bell_(std::move(bell)), tone_(tone) {}
  // Stops a console tone still sounding.
  ~TerminalSpeaker() override { TerminalSpeaker::stopTone(); }
  TerminalSpeaker(const TerminalSpeaker&) = delete;
  TerminalSpeaker& operator=(const TerminalSpeaker&) = delete;

  // Sounds the console tone, or rings the bell where there is none or it is refused.
  void startTone(int hertz, int milliseconds) override;
  // Cuts a console tone short; a bell cannot be.
  void stopTone() override;

 private:
  ByteSink& out_;
  std::string bell_;
  ConsoleTone* tone_;
  bool sounding_ = false;
};

}  // namespace jxkvsx
