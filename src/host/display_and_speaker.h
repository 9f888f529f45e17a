#pragma once

// The display and the speaker of a run of jxkvsx on either host, built from the display chosen.

#include <memory>

#include "console/byte_sink.h"
#include "console/display.h"
#include "console/speaker.h"
#include "terminal/display_choice.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_guard.h"

namespace jxkvsx {

struct DisplayAndSpeaker {
  std::unique_ptr<Display> display;
  std::unique_ptr<Speaker> speaker;
};

// On a terminal (`choice.terminal`): the terminal display of `choice` in `window`, and its bell
// as the speaker, both writing to `out` and telling `guard` what gives the terminal back.
// Otherwise the headless display, which writes only the start page's text to `out`, and a speaker
// that makes no sound. `out`, `window` and `guard` are borrowed and must outlive both.
DisplayAndSpeaker displayAndSpeakerFor(const DisplayChoice& choice, ByteSink& out,
                                       TerminalWindow& window, TerminalGuard& guard);

}  // namespace jxkvsx
