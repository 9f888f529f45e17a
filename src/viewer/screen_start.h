#pragma once

// Where a display file's screen starts: what came before its last "@CLS@" would have been
// cleared away, so the screen shows what follows it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/page.h"
#include "viewer/display_codes.h"

namespace jxkvsx {

// What a display file shows from: after its last "@CLS@", in the colours in force there (a
// clear screen keeps the colours), or from its start in light grey on black.
struct ScreenStart {
  bool clearsScreen = false;
  std::uint64_t offset = 0;
  Colours pen;
  friend bool operator==(const ScreenStart&, const ScreenStart&) = default;
};

// Finds the screen's start over a file scanned in pieces: after each scan, advance() by the
// bytes it took.
class ScreenStartFinder final : public DisplayCodeHandler {
 public:
  void text(std::string_view) override {}
  void lineEnd() override {}
  void clearScreen(std::size_t after) override;
  void colours(std::uint8_t background, std::uint8_t foreground) override;
  void advance(std::size_t taken) { scanned_ += taken; }
  const ScreenStart& start() const { return start_; }

 private:
  std::uint64_t scanned_ = 0;
  Colours pen_;
  ScreenStart start_;
};

}  // namespace jxkvsx
