#pragma once

#include <string>
#include <string_view>

#include "files/file_system.h"

namespace jxkvsx {

// The host's own file system on Windows, through the wide-character Win32 calls. A host path is
// UTF-8, whichever reading of a DOS path's bytes led to it, and a listing's names are too; "/" and
// "\" both separate, and Win32 reads the path as it would any other: a drive letter, "\" on the
// current drive, or relative to the current directory, device names (NUL, CON) included. Files are
// opened sharing reading, writing and deleting with others, so that a log a board keeps open for
// writing can be read; a file another program holds exclusively is a sharing violation. Win32
// errors are reported as the host errors of base/host_error.h.
class HostFileSystem : public FileSystem {
 public:
  HostError status(const std::string& path, FileStatus& out) override;
  HostError listDirectory(const std::string& path, std::vector<std::string>& names) override;
  HostError openRead(const std::string& path, std::unique_ptr<ReadHandle>& out) override;
  HostError openWrite(const std::string& path, bool create,
                      std::unique_ptr<WriteHandle>& out) override;
};

// A host path as Win32 takes it: UTF-8 as UTF-16, every "/" made "\".
std::wstring windowsPathOf(std::string_view hostPath);

// The host error for a Win32 error code (GetLastError).
HostError hostErrorOfWin32(unsigned long win32Error);

}  // namespace jxkvsx
