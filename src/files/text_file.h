#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/drive_table.h"
#include "files/file_system.h"
#include "files/line_counter.h"

namespace jxkvsx {

// Called between the blocks of a long read: after each refill of the read buffer.
using BlockObserver = std::function<void()>;

// The program's one sequential text file (file number 1), opened for input or for output.
// Input lines end at CR or CR LF (an LF alone is text); output lines end at CR LF.
// Every failure raises RunError with the number of the file layer's table.
class TextFile {
 public:
  enum class Mode { closed, input, output };

  static constexpr std::size_t kWriteBufferSize = 512;
  static constexpr std::size_t kReadBufferSize = std::size_t{256} * 1024;
  // The read buffer starts on a page boundary: the host copies into it fastest there.
  static constexpr std::size_t kReadBufferAlignment = 4096;
  // A line that reaches this many bytes raises error 5.
  static constexpr std::size_t kLineLimit = 32767;

  // Paths are looked up on `files`, their drives in `drives`.
  TextFile(FileSystem& files, DriveTable drives);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens an existing regular file for reading, at its first byte. Raises 52, 53, 55, 64, 68,
  // 70, 75, 76 and the drive errors.
  void openForInput(std::string_view dosPath);
  // Creates the file or replaces an existing one. Raises as openForInput (67 where input
  // raises 53), and 75 when the file is one that must not be replaced, before anything of it is
  // changed: one of `mustNotReplace` (files as they were opened earlier), or what one of
  // `mustNotReplacePaths` (DOS paths, looked up again now) names at this moment. A new file is
  // created exclusively: one that appears at the path after its lookup is looked up once more
  // and judged as a file that was there (67 when it has gone again by then).
  void openForOutput(std::string_view dosPath, std::span<const FileIdentity> mustNotReplace = {},
                     std::span<const std::string_view> mustNotReplacePaths = {});
  // The identity of the file a DOS path names at this moment, or none when it names nothing
  // (any failure of the lookup). Opens nothing. Raises 14 only: memory that ran out while the
  // path was looked up.
  std::optional<FileIdentity> identityNamedBy(std::string_view dosPath);

  // Reads the next line into `line`, without its line end and NUL bytes. Raises 62 when no
  // byte is left, 5 when the line reaches kLineLimit bytes, 75/57 when the host read fails.
  void readLine(std::string& line);
  // Reads past the next line exactly as readLine does, keeping nothing.
  void skipLine();
  // Skips lines as skipLine does for as long as atEnd is false; returns how many it skipped.
  // Same lines, same errors as that loop, from a line start (the file's first byte, or where
  // the last line read ended), but counted a block of bytes at a time; calls betweenBlocks,
  // when there is one, after each refill of the read buffer.
  std::uint64_t skipRemainingLines(const BlockObserver& betweenBlocks);
  // True when no further line can be read. Consumes nothing.
  bool atEnd();
  // The kernel that skipRemainingLines counts with, from then on: chosenLineCounter's unless a
  // benchmark or a test chooses another of availableLineCounters.
  void useLineCounter(LineCounter counter) { lineCounter_ = counter; }

  // Appends bytes; a full 512-byte buffer is written out before the next byte is taken.
  // Raises 61 for a short write, 75/70/57 for a refused one.
  void putText(std::string_view bytes);
  // Appends CR LF.
  void putLineEnd();

  // Writes out what the buffer holds (output), then closes. Closing a closed file does nothing.
  void close();
  // Closes every open file; the program has only this one.
  void closeAllFiles();

  Mode mode() const { return mode_; }
  bool isOpen() const { return mode_ != Mode::closed; }
  // The host identity of the file opened last, as found at its opening.
  FileIdentity identity() const { return identity_; }

 private:
  template <class Sink>
  void takeLine(Sink& sink);
  bool refill();
  void writeOut();

  FileSystem& files_;
  DriveTable drives_;
  Mode mode_ = Mode::closed;
  FileIdentity identity_;
  std::unique_ptr<ReadHandle> reader_;
  std::unique_ptr<WriteHandle> writer_;
  struct PageAlignedFree {
    void operator()(char* bytes) const;
  };
  // Input: the read buffer. Output: buffer_.
  std::unique_ptr<char[], PageAlignedFree> input_;
  std::vector<char> buffer_;
  std::size_t position_ = 0;
  std::size_t fill_ = 0;
  bool dataAvailable_ = false;
  bool physicalEnd_ = false;
  LineCounter lineCounter_;
};

}  // namespace jxkvsx
