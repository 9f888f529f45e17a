#pragma once

namespace jxkvsx {

// The signals that end the program, held back while the report file is open, so that a report
// is either left untouched or written whole, never cut off by an interrupt.
class Interruptions {
 public:
  virtual ~Interruptions() = default;
  // From now on such a signal waits.
  virtual void holdBack() = 0;
  // A signal that waited takes effect now, later ones at once. Harmless when nothing is held.
  virtual void letThrough() = 0;
};

}  // namespace jxkvsx
