#include "files/text_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "base/host_error.h"
#include "base/run_error.h"
#include "files/dos_path.h"
#include "files/line_counter.h"
#include "files/path_lookup.h"

namespace jxkvsx {
namespace {

[[noreturn]] void fail(std::int16_t number) {
  throw RunError(number);
}

struct StoreSink {
  std::string& line;
  void append(const char* bytes, std::size_t size) { line.append(bytes, size); }
};

struct SkipSink {
  void append(const char*, std::size_t) {}
};

}  // namespace

void TextFile::PageAlignedFree::operator()(char* bytes) const {
  ::operator delete[](bytes, std::align_val_t{kReadBufferAlignment});
}

// The read buffer is taken once for the file's life; pages never read into stay untouched.
TextFile::TextFile(FileSystem& files, DriveTable drives)
    : files_(files),
      drives_(std::move(drives)),
      input_(static_cast<char*>(
          ::operator new[](kReadBufferSize, std::align_val_t{kReadBufferAlignment}))),
      lineCounter_(chosenLineCounter().counter) {}

// An open file left at the end is dropped without writing out its buffer; the end of a run
// closes files explicitly.
TextFile::~TextFile() = default;

void TextFile::openForInput(std::string_view dosPath) {
  if (isOpen()) fail(err::fileAlreadyOpen);
  const HostPath host =
      findHostPath(files_, parseDosPath(dosPath, drives_), FileOperation::openInput, drives_);
  if (host.status.kind == FileKind::directory) fail(err::pathFileAccessError);
  std::unique_ptr<ReadHandle> reader;
  if (const HostError error = files_.openRead(host.path, reader); error != HostError::none) {
    fail(errorNumberFor(FileOperation::openInput, error));
  }
  // Only regular files are read: a FIFO or a device could block or never end.
  if (reader->status().kind != FileKind::regular) fail(err::pathFileAccessError);
  reader_ = std::move(reader);
  identity_ = reader_->status().identity;
  position_ = fill_ = 0;
  dataAvailable_ = true;
  physicalEnd_ = false;
  mode_ = Mode::input;
}

void TextFile::openForOutput(std::string_view dosPath, std::span<const FileIdentity> mustNotReplace,
                             std::span<const std::string_view> mustNotReplacePaths) {
  if (isOpen()) fail(err::fileAlreadyOpen);
  const DosPath path = parseDosPath(dosPath, drives_);
  HostPath host = findHostPath(files_, path, FileOperation::openOutput, drives_);
  // A file put in the place of one opened earlier (an editor's save, a log rotated and begun
  // again) is protected as well: the paths are looked at again now.
  std::vector<FileIdentity> namedNow;
  for (std::string_view protectedPath : mustNotReplacePaths) {
    if (const std::optional<FileIdentity> identity = identityNamedBy(protectedPath)) {
      namedNow.push_back(*identity);
    }
  }
  auto isAmong = [](std::span<const FileIdentity> identities, const FileIdentity& identity) {
    return std::find(identities.begin(), identities.end(), identity) != identities.end();
  };
  auto isProtected = [&](const FileIdentity& identity) {
    return isAmong(mustNotReplace, identity) || isAmong(namedNow, identity);
  };
  std::unique_ptr<WriteHandle> writer;
  HostError error = HostError::none;
  bool created = false;
  if (!host.exists) {
    error = files_.openWrite(host.path, true, writer);
    created = error == HostError::none;
    // A name taken since the lookup (a link to the log, put there on purpose) is looked up once
    // more and treated as any file that was there; once only, so that nobody can keep the run
    // turning. A name gone again by then is a file that could not be created.
    if (error == HostError::alreadyExists) {
      host = findHostPath(files_, path, FileOperation::openOutput, drives_);
      if (!host.exists) fail(errorNumberFor(FileOperation::openOutput, error));
    }
  }
  if (host.exists) {
    const FileKind kind = host.status.kind;
    if (kind != FileKind::regular && kind != FileKind::characterDevice) {
      fail(err::pathFileAccessError);
    }
    if (isProtected(host.status.identity)) fail(err::pathFileAccessError);
    // The read-only attribute binds everyone, root included.
    if (kind == FileKind::regular && (host.status.mode & 0222) == 0) {
      fail(err::pathFileAccessError);
    }
    error = files_.openWrite(host.path, false, writer);
  }
  if (error != HostError::none) fail(errorNumberFor(FileOperation::openOutput, error));
  const FileStatus status = writer->status();
  // A file created just now may carry the identity of one opened earlier and deleted since:
  // only what the paths name now can be it.
  const bool replacesInput =
      created ? isAmong(namedNow, status.identity) : isProtected(status.identity);
  if ((status.kind != FileKind::regular && status.kind != FileKind::characterDevice) ||
      replacesInput) {
    writer->close();
    fail(err::pathFileAccessError);
  }
  if (status.kind == FileKind::regular) {
    if (const HostError truncated = writer->truncate(); truncated != HostError::none) {
      writer->close();
      fail(errorNumberFor(FileOperation::openOutput, truncated));
    }
  }
  writer_ = std::move(writer);
  identity_ = status.identity;
  buffer_.assign(kWriteBufferSize, 0);
  position_ = fill_ = 0;
  mode_ = Mode::output;
}

std::optional<FileIdentity> TextFile::identityNamedBy(std::string_view dosPath) {
  try {
    const HostPath host =
        findHostPath(files_, parseDosPath(dosPath, drives_), FileOperation::openInput, drives_);
    if (host.exists) return host.status.identity;
  } catch (const RunError& error) {
    // A path that names nothing now (a log rotated away) names nothing to protect; but memory
    // that ran out while it was looked at says nothing of what it names.
    if (error.number() == err::outOfStringSpace) throw;
  }
  return std::nullopt;
}

bool TextFile::refill() {
  if (physicalEnd_) return false;
  position_ = fill_ = 0;
  const std::int64_t count = reader_->read(input_.get(), kReadBufferSize);
  if (count < 0) fail(errorNumberFor(FileOperation::read, errorOfResult(count)));
  if (count == 0) {
    physicalEnd_ = true;
    return false;
  }
  fill_ = static_cast<std::size_t>(count);
  return true;
}

template <class Sink>
void TextFile::takeLine(Sink& sink) {
  if (mode_ != Mode::input) fail(err::badFileNameOrNumber);
  if (!dataAvailable_ || (position_ == fill_ && !refill()) || input_[position_] == kCtrlZ) {
    dataAvailable_ = false;
    fail(err::inputPastEnd);
  }
  std::size_t length = 0;
  // Whether the last byte taken into this line was an LF: a CR right after it is text.
  bool afterLf = false;
  for (;;) {
    if (position_ == fill_ && !refill()) {
      dataAvailable_ = false;
      return;
    }
    const char* start = input_.get() + position_;
    const char* special = findSpecial(start, input_.get() + fill_);
    if (special != start) {
      const auto run = static_cast<std::size_t>(special - start);
      if (length + run >= kLineLimit) fail(err::illegalFunctionCall);
      sink.append(start, run);
      length += run;
      afterLf = special[-1] == kLf;
      position_ += run;
      if (position_ == fill_) continue;
    }
    const char byte = input_[position_++];
    if (byte == kNul) {
      afterLf = false;
    } else if (byte == kCr && afterLf) {
      if (++length >= kLineLimit) fail(err::illegalFunctionCall);
      sink.append(&byte, 1);
      afterLf = false;
    } else if (byte == kCr) {
      if ((position_ < fill_ || refill()) && input_[position_] == kLf) ++position_;
      return;
    } else {  // Ctrl-Z: the end of the line and of the file
      dataAvailable_ = false;
      return;
    }
  }
}

void TextFile::readLine(std::string& line) {
  line.clear();
  StoreSink sink{line};
  try {
    takeLine(sink);
  } catch (const std::bad_alloc&) {
    line.clear();
    line.shrink_to_fit();
    fail(err::outOfStringSpace);
  }
}

void TextFile::skipLine() {
  SkipSink sink;
  takeLine(sink);
}

std::uint64_t TextFile::skipRemainingLines(const BlockObserver& betweenBlocks) {
  if (mode_ != Mode::input) fail(err::badFileNameOrNumber);
  if (!dataAvailable_) return 0;
  LineCount count;
  for (;;) {
    if (position_ == fill_) {
      if (!refill()) break;
      if (betweenBlocks) betweenBlocks();
    }
    const std::uint64_t before = count.offset;
    const CountStop stop =
        lineCounter_(input_.get() + position_, fill_ - position_, kLineLimit, count);
    if (stop == CountStop::lineTooLong) fail(err::illegalFunctionCall);
    position_ += static_cast<std::size_t>(count.offset - before);
    if (stop == CountStop::ctrlZ) break;
  }
  dataAvailable_ = false;
  return linesCounted(count);
}

bool TextFile::atEnd() {
  if (mode_ != Mode::input) fail(err::badFileNameOrNumber);
  if (!dataAvailable_) return true;
  if ((position_ == fill_ && !refill()) || input_[position_] == kCtrlZ) {
    dataAvailable_ = false;
    return true;
  }
  return false;
}

void TextFile::writeOut() {
  if (fill_ == 0) return;
  const std::size_t size = fill_;
  // The buffer counts as written out even when the write fails: its bytes are lost.
  fill_ = 0;
  const std::int64_t written = writer_->write(buffer_.data(), size);
  if (written < 0) fail(errorNumberFor(FileOperation::write, errorOfResult(written)));
  if (static_cast<std::size_t>(written) < size) fail(err::diskFull);
}

void TextFile::putText(std::string_view bytes) {
  if (mode_ != Mode::output) fail(err::badFileNameOrNumber);
  while (!bytes.empty()) {
    if (fill_ == kWriteBufferSize) writeOut();
    const std::size_t take = std::min(bytes.size(), kWriteBufferSize - fill_);
    std::memcpy(buffer_.data() + fill_, bytes.data(), take);
    fill_ += take;
    bytes.remove_prefix(take);
  }
}

void TextFile::putLineEnd() {
  putText("\r\n");
}

void TextFile::close() {
  if (mode_ == Mode::input) {
    reader_.reset();
    mode_ = Mode::closed;
  } else if (mode_ == Mode::output) {
    mode_ = Mode::closed;
    try {
      writeOut();
    } catch (const RunError&) {
      writer_->close();
      writer_.reset();
      throw;
    }
    const HostError error = writer_->close();
    writer_.reset();
    if (error != HostError::none) fail(errorNumberFor(FileOperation::close, error));
  }
}

void TextFile::closeAllFiles() {
  close();
}

}  // namespace jxkvsx
