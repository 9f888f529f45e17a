#include "viewer/display_stream.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/display_codes.h"
#include "viewer/display_layout.h"
#include "viewer/screen_start.h"

namespace jxkvsx {
namespace {

// The file is read in pieces of this size.
constexpr std::size_t kPiece = std::size_t{64} * 1024;

// Reads the rest of the file through the scanner into `handler`, calling `taken` with the bytes
// of each scan that the scanner took; stops early when `taken` returns false. HostError::none,
// or the error of a failed read.
template <class Taken>
HostError scanThrough(ReadHandle& file, DisplayCodeHandler& handler, Taken taken) {
  std::vector<char> buffer(kPiece + kDisplayCodeCarry);
  std::size_t kept = 0;
  for (;;) {
    const std::int64_t count = file.read(buffer.data() + kept, kPiece);
    if (count < 0) return errorOfResult(count);
    const bool atEnd = count == 0;
    const std::size_t have = kept + static_cast<std::size_t>(count);
    const std::size_t used =
        scanDisplayCodes(std::string_view(buffer.data(), have), atEnd, handler);
    if (!taken(std::string_view(buffer.data(), used))) return HostError::none;
    kept = have - used;
    std::memmove(buffer.data(), buffer.data() + used, kept);
    if (atEnd) return HostError::none;
  }
}

// Collects, for a file that cannot be read twice, the bytes after its last "@CLS@".
class Holder final : public DisplayCodeHandler {
 public:
  void text(std::string_view) override {}
  void lineEnd() override {}
  void clearScreen(std::size_t after) override {
    finder.clearScreen(after);
    clearedAt_ = after;
    cleared_ = true;
  }
  void colours(std::uint8_t background, std::uint8_t foreground) override {
    finder.colours(background, foreground);
  }
  // After a scan that took `bytes`: false once more than `limit` bytes would be held.
  bool keep(std::string_view bytes, std::size_t limit) {
    finder.advance(bytes.size());
    if (cleared_) {
      held.clear();
      bytes.remove_prefix(clearedAt_);
      cleared_ = false;
    }
    if (held.size() + bytes.size() > limit) return false;
    held.append(bytes);
    return true;
  }

  ScreenStartFinder finder;
  std::string held;

 private:
  std::size_t clearedAt_ = 0;
  bool cleared_ = false;
};

}  // namespace

ShowResult showDisplayFile(ReadHandle& file, RowRenderer& renderer, std::size_t holdLimit) {
  using Outcome = ShowResult::Outcome;
  if (file.status().kind == FileKind::regular && file.seekTo(0) == HostError::none) {
    ScreenStartFinder finder;
    if (const HostError error = scanThrough(file, finder,
                                            [&](std::string_view bytes) {
                                              finder.advance(bytes.size());
                                              return true;
                                            });
        error != HostError::none) {
      return {Outcome::readFailed, error};
    }
    const ScreenStart start = finder.start();
    if (const HostError error = file.seekTo(start.offset); error != HostError::none) {
      return {Outcome::readFailed, error};
    }
    ScreenLayout layout(renderer, start.pen);
    renderer.begin(start.clearsScreen);
    if (const HostError error =
            scanThrough(file, layout, [&](std::string_view) { return renderer.ok(); });
        error != HostError::none) {
      return {Outcome::readFailed, error};
    }
    layout.finish();
    renderer.end();
    return {renderer.ok() ? Outcome::shown : Outcome::writeFailed, HostError::none};
  }
  Holder holder;
  bool tooMuch = false;
  if (const HostError error = scanThrough(file, holder,
                                          [&](std::string_view bytes) {
                                            tooMuch = !holder.keep(bytes, holdLimit);
                                            return !tooMuch;
                                          });
      error != HostError::none) {
    return {Outcome::readFailed, error};
  }
  if (tooMuch) return {Outcome::tooMuchToHold, HostError::none};
  const ScreenStart start = holder.finder.start();
  ScreenLayout layout(renderer, start.pen);
  renderer.begin(start.clearsScreen);
  scanDisplayCodes(holder.held, true, layout);
  layout.finish();
  renderer.end();
  return {renderer.ok() ? Outcome::shown : Outcome::writeFailed, HostError::none};
}

}  // namespace jxkvsx
