#pragma once

// The display and the speaker of a run of jxkvsx on either host, built from the display chosen.

#include <memory>

#include "console/byte_sink.h"
#include "console/display.h"
#include "console/speaker.h"
#include "terminal/display_choice.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_guard.h"
#include "terminal/terminal_speaker.h"

namespace jxkvsx {

struct DisplayAndSpeaker {
  std::unique_ptr<Display> display;
  std::unique_ptr<Speaker> speaker;
};

// On a terminal (`choice.terminal`): the terminal display of `choice` in `window`, writing to
// `out` and telling `guard` what gives the terminal back, and as the speaker the terminal's
// console tone (`tone`; null where it has none) or else its bell. Otherwise the headless
// display, which writes only the start page's text to `out`, and a speaker that makes no sound.
// `out`, `window`, `guard` and `tone` are borrowed and must outlive both.
DisplayAndSpeaker displayAndSpeakerFor(const DisplayChoice& choice, ByteSink& out,
                                       TerminalWindow& window, TerminalGuard& guard,
                                       ConsoleTone* tone = nullptr);

}  // namespace jxkvsx
