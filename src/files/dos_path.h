#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/drive_table.h"

namespace jxkvsx {

// A DOS path as the configuration spells it, checked by the naming rules and shaped to 8.3.
struct DosPath {
  // The path starts from the root of `drive`; otherwise from the working directory, or from
  // the current directory of `drive` when that is not the current drive.
  bool absolute = false;
  // The drive the path is on, 'A' to 'Z', which must then be there; 0 for a relative path
  // without a drive letter, which never depends on the drives.
  char drive = 0;
  // "." and ".." are kept for the host lookup; names are shaped, in the case written.
  std::vector<std::string> components;
  // The text ends in a separator, "." or "..": its last name is a directory.
  bool namesDirectory = false;
};

// Checks a DOS path by the naming rules, in this order: 52 empty; 68 a device name and a colon,
// or a drive letter that `drives` does not have; 64 a refused byte, a wildcard, a second dot, a
// bad dot name, ".." above a drive's root or a path over 129 bytes; 68 a last name that is a
// device's (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CLOCK$, CONIN$, CONOUT$, COM and
// LPT with "²"), in any case and with any extension. A path starting with a separator is
// on the current drive; a letter other than the current drive's without a separator after it
// goes on from that drive's current directory in `drives` (its root when it has none), which
// ".." may climb as far as the root and which does not count towards the 129 bytes; any other
// relative path starts from the working directory.
DosPath parseDosPath(std::string_view text, const DriveTable& drives);

}  // namespace jxkvsx
