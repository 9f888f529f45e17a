#pragma once

#include "base/interruptions.h"

namespace jxkvsx {

// Holds back the signals that end the program (not the faults) by blocking them, and lets them
// through by unblocking; one that came in between then ends the program as it would have.
class HostInterruptions : public Interruptions {
 public:
  void holdBack() override;
  void letThrough() override;
};

}  // namespace jxkvsx
