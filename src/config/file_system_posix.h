/*
 * Declares the FileSystem for the host, with results handed back through reference parameters;
 * TextFile takes a nonzero return from the open calls as a host error code.
 */
#pragma once

#include "config/file_system.h"

namespace jxkvsx {

// The host's own file system.
class PosixFileSystem : public FileSystem {
 public:
  int status(const std::string& path, FileStatus& out) override;
  int listDirectory(const std::string& path, std::vector<std::string>& names) override;
  int openRead(const std::string& path, std::unique_ptr<ReadHandle>& out) override;
  int openWrite(const std::string& path, bool create, std::unique_ptr<WriteHandle>& out) override;
};

}  // namespace jxkvsx
