#pragma once

#include "files/file_system.h"

namespace jxkvsx {

// The host's own file system, its errno values reported as the host errors of base/host_error.h.
class HostFileSystem : public FileSystem {
 public:
  HostError status(const std::string& path, FileStatus& out) override;
  HostError listDirectory(const std::string& path, std::vector<std::string>& names) override;
  HostError openRead(const std::string& path, std::unique_ptr<ReadHandle>& out) override;
  HostError openWrite(const std::string& path, bool create,
                      std::unique_ptr<WriteHandle>& out) override;
};

// The host error for an errno value (0 for none).
HostError hostErrorOfErrno(int error);

}  // namespace jxkvsx
