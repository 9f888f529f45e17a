#pragma once

namespace jxkvsx {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Starts a tone and returns at once.
  virtual void startTone(int hertz, int milliseconds) = 0;
  // Stops any tone still sounding.
  virtual void stopTone() = 0;
};

}  // namespace jxkvsx
