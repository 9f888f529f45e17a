#include "config/text_file.h"

#include "config/line_skippers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "base/run_error.h"
#include "config/dos_path.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define JXKVSX_X86 1
#endif

namespace jxkvsx {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kNul = '\0';
constexpr char kCtrlZ = '\x1a';

// The first byte that a line reader must look at (CR, NUL or Ctrl-Z), or `end`. Everything
// before it, LFs included, is plain text of the line.
const char* findSpecial(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i nul = _mm_setzero_si128();
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, nul)),
                     _mm_cmpeq_epi8(bytes, ctrlZ));
    if (const int mask = _mm_movemask_epi8(hits); mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    if (*p == kCr || *p == kNul || *p == kCtrlZ) return p;
  }
  return end;
}

// The bulk line counter. It walks a buffer 64 bytes at a time from a line start, using one
// bit per byte for the CRs, the LFs and the bytes that stop it (NUL and Ctrl-Z). In a block
// with no NUL, no Ctrl-Z and no CR right after an LF, every CR ends a line, so the lines are
// the CRs. Anything else (those bytes, a line near the length limit, the buffer's last bytes)
// is left to the line reader, from the last line start found.
constexpr std::size_t kBlock = 64;

struct BlockBits {
  std::uint64_t cr;
  std::uint64_t lf;
  std::uint64_t stop;
};

struct LineRun {
  const char* data;
  std::size_t begin;  // the line start the run began at
  std::size_t afterLastCr = begin;
  std::uint64_t lines = 0;
  std::uint64_t lfBefore = 0;  // 1 when the byte before the block is an LF

  // Whether the line being read could reach the length limit by the end of the block at `at`.
  bool mayBeTooLong(std::size_t at) const {
    return at + kBlock >= afterLastCr + TextFile::kLineLimit;
  }

  // Takes the lines ended in the block at `at`; false when the line reader must take over.
  // Branch-free but for that test: line lengths in a log vary too much to predict.
  bool take(const BlockBits& bits, std::size_t at) {
    if ((bits.stop | (bits.cr & ((bits.lf << 1) | lfBefore))) != 0) return false;
    lfBefore = bits.lf >> 63;
    lines += static_cast<std::uint64_t>(std::popcount(bits.cr));
    const std::size_t end = at + kBlock - static_cast<std::size_t>(std::countl_zero(bits.cr));
    afterLastCr = bits.cr != 0 ? end : afterLastCr;
    return true;
  }

  // The start of the line after the last one taken; an LF right after its CR goes with it.
  // The caller leaves at least one byte after the blocks, so that byte is there.
  std::size_t lineStart() const {
    if (lines == 0) return begin;
    return afterLastCr + (data[afterLastCr] == kLf ? 1 : 0);
  }
};

std::uint64_t bitsOf(const char* p, char wanted) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kBlock; ++i) bits |= std::uint64_t{p[i] == wanted} << i;
  return bits;
}

// Each skipper counts the lines wholly inside [begin, limit) that start at `begin`, adds them
// to `lines` and returns the line start after the last of them.
std::size_t skipLinesPortable(const char* data, std::size_t begin, std::size_t limit,
                              std::uint64_t& lines) {
  LineRun run{data, begin};
  for (std::size_t at = begin; at + kBlock <= limit && !run.mayBeTooLong(at); at += kBlock) {
    const char* p = data + at;
    const BlockBits bits{bitsOf(p, kCr), bitsOf(p, kLf), bitsOf(p, kNul) | bitsOf(p, kCtrlZ)};
    if (!run.take(bits, at)) break;
  }
  lines += run.lines;
  return run.lineStart();
}

#if defined(JXKVSX_X86)
__attribute__((target("sse2,popcnt"))) std::size_t skipLinesSse2(const char* data,
                                                                 std::size_t begin,
                                                                 std::size_t limit,
                                                                 std::uint64_t& lines) {
  const __m128i cr = _mm_set1_epi8(kCr);
  const __m128i lf = _mm_set1_epi8(kLf);
  const __m128i nul = _mm_setzero_si128();
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  LineRun run{data, begin};
  for (std::size_t at = begin; at + kBlock <= limit && !run.mayBeTooLong(at); at += kBlock) {
    BlockBits bits{0, 0, 0};
    for (std::size_t part = 0; part < kBlock; part += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + part));
      const __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, ctrlZ));
      bits.cr |=
          std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))}
          << part;
      bits.lf |=
          std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))}
          << part;
      bits.stop |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(stops))} << part;
    }
    if (!run.take(bits, at)) break;
  }
  lines += run.lines;
  return run.lineStart();
}

#define JXKVSX_AVX2 __attribute__((target("avx2,popcnt")))

JXKVSX_AVX2 inline std::uint64_t bitsOf(__m256i lowHits, __m256i highHits) {
  const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(lowHits));
  const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(highHits));
  return std::uint64_t{low} | std::uint64_t{high} << 32;
}

JXKVSX_AVX2 inline __m256i stopsIn(__m256i bytes) {
  return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256()),
                         _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kCtrlZ)));
}

JXKVSX_AVX2 std::size_t skipLinesAvx2(const char* data, std::size_t begin, std::size_t limit,
                                      std::uint64_t& lines) {
  const __m256i cr = _mm256_set1_epi8(kCr);
  const __m256i lf = _mm256_set1_epi8(kLf);
  LineRun run{data, begin};
  for (std::size_t at = begin; at + kBlock <= limit && !run.mayBeTooLong(at); at += kBlock) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 32));
    const BlockBits bits{bitsOf(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(high, cr)),
                         bitsOf(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf)),
                         bitsOf(stopsIn(low), stopsIn(high))};
    if (!run.take(bits, at)) break;
  }
  lines += run.lines;
  return run.lineStart();
}
#undef JXKVSX_AVX2
#endif

}  // namespace

std::vector<LineSkipper> availableLineSkippers() {
  std::vector<LineSkipper> skippers = {skipLinesPortable};
#if defined(JXKVSX_X86)
  __builtin_cpu_init();
  const bool counts = __builtin_cpu_supports("popcnt");
  if (counts && __builtin_cpu_supports("sse2")) skippers.push_back(skipLinesSse2);
  if (counts && __builtin_cpu_supports("avx2")) skippers.push_back(skipLinesAvx2);
#endif
  return skippers;
}

namespace {

// The fastest skipper this processor can run, chosen once.
LineSkipper chooseSkipper() {
#if defined(JXKVSX_X86)
  __builtin_cpu_init();
  const bool counts = __builtin_cpu_supports("popcnt");
  if (counts && __builtin_cpu_supports("avx2")) return skipLinesAvx2;
  if (counts && __builtin_cpu_supports("sse2")) return skipLinesSse2;
#endif
  return skipLinesPortable;
}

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

TextFile::TextFile(FileSystem& files, DriveTable drives)
    : files_(files), drives_(std::move(drives)) {}

// An open file left at the end is dropped without writing out its buffer; the end of a run
// closes files explicitly.
TextFile::~TextFile() = default;

void TextFile::openForInput(std::string_view dosPath) {
  if (isOpen()) fail(err::fileAlreadyOpen);
  const HostPath host =
      findHostPath(files_, parseDosPath(dosPath, drives_), FileOperation::openInput, drives_);
  if (host.status.kind == FileKind::directory) fail(err::pathFileAccessError);
  std::unique_ptr<ReadHandle> reader;
  if (int error = files_.openRead(host.path, reader); error != 0) {
    fail(errorNumberFor(FileOperation::openInput, error));
  }
  // Only regular files are read: a FIFO or a device could block or never end.
  if (reader->status().kind != FileKind::regular) fail(err::pathFileAccessError);
  reader_ = std::move(reader);
  identity_ = reader_->status().identity;
  buffer_.resize(kReadBufferSize);
  position_ = fill_ = 0;
  dataAvailable_ = true;
  physicalEnd_ = false;
  mode_ = Mode::input;
}

void TextFile::openForOutput(std::string_view dosPath, std::span<const FileIdentity> mustNotReplace,
                             std::span<const std::string_view> mustNotReplacePaths) {
  if (isOpen()) fail(err::fileAlreadyOpen);
  const HostPath host =
      findHostPath(files_, parseDosPath(dosPath, drives_), FileOperation::openOutput, drives_);
  // A file put in the place of one opened earlier (an editor's save, a log rotated and begun
  // again) is protected as well: the paths are looked at again now.
  std::vector<FileIdentity> namedNow;
  for (std::string_view path : mustNotReplacePaths) {
    if (const std::optional<FileIdentity> identity = identityNamedBy(path)) {
      namedNow.push_back(*identity);
    }
  }
  auto isAmong = [](std::span<const FileIdentity> identities, const FileIdentity& identity) {
    return std::find(identities.begin(), identities.end(), identity) != identities.end();
  };
  auto isProtected = [&](const FileIdentity& identity) {
    return isAmong(mustNotReplace, identity) || isAmong(namedNow, identity);
  };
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
  }
  std::unique_ptr<WriteHandle> writer;
  if (int error = files_.openWrite(host.path, !host.exists, writer); error != 0) {
    fail(errorNumberFor(FileOperation::openOutput, error));
  }
  const FileStatus status = writer->status();
  // A file created just now may carry the identity of one opened earlier and deleted since:
  // only what the paths name now can be it.
  const bool replacesInput =
      host.exists ? isProtected(status.identity) : isAmong(namedNow, status.identity);
  if ((status.kind != FileKind::regular && status.kind != FileKind::characterDevice) ||
      replacesInput) {
    writer->close();
    fail(err::pathFileAccessError);
  }
  if (status.kind == FileKind::regular) {
    if (int error = writer->truncate(); error != 0) {
      writer->close();
      fail(errorNumberFor(FileOperation::openOutput, error));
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
  } catch (const RunError&) {
    // A path that names nothing now (a log rotated away) names nothing to protect.
  }
  return std::nullopt;
}

bool TextFile::refill() {
  if (physicalEnd_) return false;
  position_ = fill_ = 0;
  const std::int64_t count = reader_->read(buffer_.data(), buffer_.size());
  if (count < 0) fail(errorNumberFor(FileOperation::read, static_cast<int>(-count)));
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
  if (!dataAvailable_ || (position_ == fill_ && !refill()) || buffer_[position_] == kCtrlZ) {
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
    const char* start = buffer_.data() + position_;
    const char* special = findSpecial(start, buffer_.data() + fill_);
    if (special != start) {
      const auto run = static_cast<std::size_t>(special - start);
      if (length + run >= kLineLimit) fail(err::illegalFunctionCall);
      sink.append(start, run);
      length += run;
      afterLf = special[-1] == kLf;
      position_ += run;
      if (position_ == fill_) continue;
    }
    const char byte = buffer_[position_++];
    if (byte == kNul) {
      afterLf = false;
    } else if (byte == kCr && afterLf) {
      if (++length >= kLineLimit) fail(err::illegalFunctionCall);
      sink.append(&byte, 1);
      afterLf = false;
    } else if (byte == kCr) {
      if ((position_ < fill_ || refill()) && buffer_[position_] == kLf) ++position_;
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

std::uint64_t TextFile::skipWholeLinesInBuffer() {
  static const LineSkipper skipper = chooseSkipper();
  // One byte stays unread by the skipper: a CR's LF may be in the next buffer.
  if (fill_ - position_ <= kBlock) return 0;
  std::uint64_t lines = 0;
  position_ = skipper(buffer_.data(), position_, fill_ - 1, lines);
  return lines;
}

std::uint64_t TextFile::skipRemainingLines() {
  std::uint64_t lines = 0;
  while (!atEnd()) {
    lines += skipWholeLinesInBuffer();
    if (atEnd()) break;
    skipLine();
    ++lines;
  }
  return lines;
}

bool TextFile::atEnd() {
  if (mode_ != Mode::input) fail(err::badFileNameOrNumber);
  if (!dataAvailable_) return true;
  if ((position_ == fill_ && !refill()) || buffer_[position_] == kCtrlZ) {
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
  if (written < 0) fail(errorNumberFor(FileOperation::write, static_cast<int>(-written)));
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
    const int error = writer_->close();
    writer_.reset();
    if (error != 0) fail(errorNumberFor(FileOperation::close, error));
  }
}

void TextFile::closeAllFiles() {
  close();
}

}  // namespace jxkvsx
