#pragma once

#include <cstdint>
#include <string>

#include "files/file_system.h"

namespace jxkvsx {

// A file named on a program's command line, or standard input, read through the C library's
// descriptors in binary mode, so that no CR is added or taken away. Only a regular file can go
// back to an offset. A failure keeps the library's error number (errno), which a message can
// quote; reads report it as HostError::other.
class HostInputFile : public ReadHandle {
 public:
  // Standard input, which stays open.
  HostInputFile();
  // Opens `path`, in UTF-8; opened() says whether it did, error() why not.
  explicit HostInputFile(const std::string& path);
  ~HostInputFile() override;
  HostInputFile(const HostInputFile&) = delete;
  HostInputFile& operator=(const HostInputFile&) = delete;

  bool opened() const { return fd_ >= 0; }
  FileStatus status() const override { return status_; }
  std::int64_t read(char* buffer, std::size_t size) override;
  // HostError::other for any file but a regular one, and when the host refuses.
  HostError seekTo(std::uint64_t offset) override;
  // The errno value of the open or the read that failed; 0 while none has.
  int error() const { return error_; }

 private:
  int fd_;
  bool owned_;
  FileStatus status_;
  int error_ = 0;
};

}  // namespace jxkvsx
