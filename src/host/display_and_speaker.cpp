/*
 * Picks the display and speaker together from one flag, so a headless display always comes with
 * the silent speaker.
 */
#include "host/display_and_speaker.h"

#include "console/headless_display.h"
#include "console/silent_speaker.h"
#include "terminal/terminal_speaker.h"

namespace jxkvsx {

DisplayAndSpeaker displayAndSpeakerFor(const DisplayChoice& choice, ByteSink& out,
                                       TerminalWindow& window, TerminalGuard& guard,
                                       ConsoleTone* tone) {
  // `window`, `guard` and `tone` go unused here: even a console tone passed in stays silent.
  if (!choice.terminal) {
    return {std::make_unique<HeadlessDisplay>(out), std::make_unique<SilentSpeaker>()};
  }
  return {std::make_unique<TerminalDisplay>(out, window, choice, &guard),
          std::make_unique<TerminalSpeaker>(out, choice.rendering.capabilities.bell, tone)};
}

}  // namespace jxkvsx
