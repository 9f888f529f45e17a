/*
 * Tries the console tone first and falls back to the bell.
 */
#include "terminal/terminal_speaker.h"

namespace jxkvsx {

void TerminalSpeaker::startTone(int hertz, int milliseconds) {
  if (tone_ != nullptr && tone_->sound(hertz, milliseconds)) {
    sounding_ = true;
    return;
  }
  if (!bell_.empty()) out_.write(bell_);
}

void TerminalSpeaker::stopTone() {
  // True only after tone_ accepted a tone, so tone_ is not null below.
  if (!sounding_) return;
  tone_->silence();
  sounding_ = false;
}

}  // namespace jxkvsx
