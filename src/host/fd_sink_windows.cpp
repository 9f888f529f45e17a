#include "host/fd_sink_windows.h"

#include <io.h>
#include <windows.h>

namespace jxkvsx {

bool writeAll(void* handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD asked = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    if (!WriteFile(handle, bytes.data(), asked, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

void FdSink::write(std::string_view bytes) {
  // The descriptor's handle, written to directly: the C library's text mode would add a CR
  // before every LF. The library hands the handle over as an integer.
  const auto handle =
      reinterpret_cast<HANDLE>(_get_osfhandle(fd_));  // NOLINT(performance-no-int-to-ptr)
  if (handle == INVALID_HANDLE_VALUE) return;
  // The operator's screen is gone or refuses bytes; there is no one left to tell.
  writeAll(handle, bytes);
}

}  // namespace jxkvsx
