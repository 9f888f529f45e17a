#pragma once

#include <string>
#include <string_view>

#include "files/file_system.h"

namespace jxkvsx {

// The host's own file system on Windows, through the wide-character Win32 calls. A host path's
// bytes are code page 437, as the DOS path that led to it was written; "/" and "\" both
// separate, and Win32 reads the path as it would any other: a drive letter, "\" on the current
// drive, or relative to the current directory, device names (NUL, CON) included. Files are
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

// A host path as Win32 takes it: code page 437 read as UTF-16, every "/" made "\".
std::wstring windowsPathOf(std::string_view hostPath);

// A name as Windows stores it, in code page 437; a character that code page lacks becomes "?",
// which no DOS name may hold.
std::string codePage437NameOf(std::wstring_view name);

// The host error for a Win32 error code (GetLastError).
HostError hostErrorOfWin32(unsigned long win32Error);

}  // namespace jxkvsx
