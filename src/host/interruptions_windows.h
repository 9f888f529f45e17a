#pragma once

#include "base/interruptions.h"

namespace jxkvsx {

// Holds back the control events that end the program, and lets them through; an event that
// came in between ends the program in letThrough.
class HostInterruptions : public Interruptions {
 public:
  void holdBack() override;
  void letThrough() override;
};

}  // namespace jxkvsx
