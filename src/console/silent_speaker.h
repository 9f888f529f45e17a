#pragma once

#include "console/speaker.h"

namespace jxkvsx {

// A speaker for runs without a terminal: no tone is ever heard.
class SilentSpeaker : public Speaker {
 public:
  // Does nothing.
  void startTone(int /*hertz*/, int /*milliseconds*/) override {}
  // Does nothing.
  void stopTone() override {}
};

}  // namespace jxkvsx
