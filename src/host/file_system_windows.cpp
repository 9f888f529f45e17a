/*
 * Serves file requests through Win32: each HostFileSystem method turns the UTF-8 path into UTF-16
 * with backslashes, makes its call, and on failure to open translates the thread's last error
 * through one table. Opening a file takes its kind, mode and identity from the handle itself, then
 * hands both to a read or write object that owns the handle from there on. Replacing an existing
 * file takes two steps, since opening it for writing leaves its contents until truncate is called.
 * A writer's close reports its error, while destruction alone discards it.
 */
#include "host/file_system_windows.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "host/utf16_windows.h"

namespace jxkvsx {
namespace {

// Anything less would refuse the log a live board holds open for writing.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One pair of the table. Several Win32 codes may share a host error, as sharing and lock
// violations both become inUse, so the mapping can't be turned back into a Win32 code.
struct Win32ErrorRow {
  DWORD win32Error;
  HostError hostError;
};

// The Win32 errors a file operation meets, as the host errors the path layer knows; any other
// is HostError::other.
constexpr Win32ErrorRow kWin32Errors[] = {
    {ERROR_FILE_NOT_FOUND, HostError::notFound},
    {ERROR_PATH_NOT_FOUND, HostError::notDirectory},
    {ERROR_DIRECTORY, HostError::notDirectory},
    {ERROR_INVALID_NAME, HostError::nameTooLong},
    {ERROR_BAD_PATHNAME, HostError::nameTooLong},
    {ERROR_FILENAME_EXCED_RANGE, HostError::nameTooLong},
    {ERROR_ACCESS_DENIED, HostError::accessDenied},
    {ERROR_DELETE_PENDING, HostError::accessDenied},
    {ERROR_SHARING_VIOLATION, HostError::inUse},
    {ERROR_LOCK_VIOLATION, HostError::inUse},
    {ERROR_WRITE_PROTECT, HostError::readOnlyDisk},
    {ERROR_NOT_READY, HostError::notReady},
    {ERROR_WRONG_DISK, HostError::wrongMedium},
    {ERROR_NOT_DOS_DISK, HostError::wrongMedium},
    {ERROR_UNRECOGNIZED_MEDIA, HostError::wrongMedium},
    {ERROR_BAD_UNIT, HostError::noSuchDevice},
    {ERROR_INVALID_DRIVE, HostError::noSuchDevice},
    {ERROR_DEV_NOT_EXIST, HostError::noSuchDevice},
    {ERROR_BAD_NETPATH, HostError::noSuchDevice},
    {ERROR_BAD_NET_NAME, HostError::noSuchDevice},
    {ERROR_TOO_MANY_OPEN_FILES, HostError::tooManyOpenFiles},
    {ERROR_DISK_FULL, HostError::diskFull},
    {ERROR_HANDLE_DISK_FULL, HostError::diskFull},
    {ERROR_CANNOT_MAKE, HostError::diskFull},
    {ERROR_NOT_ENOUGH_QUOTA, HostError::quotaExceeded},
    {ERROR_FILE_TOO_LARGE, HostError::fileTooLarge},
    {ERROR_CANT_RESOLVE_FILENAME, HostError::linkLoop},
    {ERROR_CRC, HostError::ioError},
    {ERROR_SEEK, HostError::ioError},
    {ERROR_SECTOR_NOT_FOUND, HostError::ioError},
    {ERROR_WRITE_FAULT, HostError::ioError},
    {ERROR_READ_FAULT, HostError::ioError},
    {ERROR_GEN_FAILURE, HostError::ioError},
    {ERROR_IO_DEVICE, HostError::ioError},
    {ERROR_NETNAME_DELETED, HostError::ioError},
    {ERROR_UNEXP_NET_ERR, HostError::ioError},
    {ERROR_NOT_ENOUGH_MEMORY, HostError::outOfMemory},
    {ERROR_OUTOFMEMORY, HostError::outOfMemory},
    {ERROR_FILE_EXISTS, HostError::alreadyExists},
    {ERROR_ALREADY_EXISTS, HostError::alreadyExists},
};

// Must be called straight after the failing call, before another Win32 call on this thread can
// overwrite the last error.
HostError lastHostError() {
  return hostErrorOfWin32(GetLastError());
}

// Works from an open handle, so the answer describes the very file opened even if its path is
// renamed or replaced meanwhile. A handle of unknown type, or a disk file that refuses its
// information, yields a default FileStatus rather than an error. Does not close the handle.
FileStatus statusOfHandle(HANDLE handle) {
  FileStatus status;
  switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR:
      // Devices and pipes return before the identity is filled in, which is read for disk files
      // only.
      status.kind = FileKind::characterDevice;
      status.mode = 0666;
      return status;
    case FILE_TYPE_PIPE:
      status.kind = FileKind::fifo;
      status.mode = 0666;
      return status;
    case FILE_TYPE_DISK:
      break;
    default:
      return status;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return status;
  const bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.kind = directory ? FileKind::directory : FileKind::regular;
  // Volume serial and file index together tell whether two spellings name one file. The high half
  // is widened before the shift because DWORD has 32 bits: high 1 and low 5 give 0x100000005.
  status.identity = {info.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  // The read-only attribute is a file's only permission, binding every user alike; on a
  // directory it means nothing of the kind.
  const bool readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  status.mode = directory ? 0777 : (readOnly ? 0444 : 0666);
  return status;
}

// Owns the handle from construction until destruction; copying is deleted because two owners would
// close the same handle twice.
class WindowsReadHandle : public ReadHandle {
 public:
  WindowsReadHandle(HANDLE handle, FileStatus status) : handle_(handle), status_(status) {}
  ~WindowsReadHandle() override { CloseHandle(handle_); }
  WindowsReadHandle(const WindowsReadHandle&) = delete;
  WindowsReadHandle& operator=(const WindowsReadHandle&) = delete;
  // The status as taken at opening, not asked for again.
  FileStatus status() const override { return status_; }
  // Returns the bytes read, which may be fewer than asked for, or 0 at the end.
  std::int64_t read(char* buffer, std::size_t size) override {
    // ReadFile takes a 32-bit count, so a larger size is capped at 1 GiB. A plain cast would turn
    // 0x100000000 into 0, and the empty read would look like the end of the file.
    const DWORD asked = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD got = 0;
    if (ReadFile(handle_, buffer, asked, &got, nullptr)) return got;
    const DWORD error = GetLastError();
    // A pipe whose writer has gone is an ordinary end of input, not a failure.
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
    return failedWith(hostErrorOfWin32(error));
  }

 private:
  HANDLE handle_;
  FileStatus status_;
};

class WindowsWriteHandle : public WriteHandle {
 public:
  WindowsWriteHandle(HANDLE handle, FileStatus status) : handle_(handle), status_(status) {}
  ~WindowsWriteHandle() override {
    // After close() the member holds INVALID_HANDLE_VALUE, so the handle isn't closed a second
    // time.
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  WindowsWriteHandle(const WindowsWriteHandle&) = delete;
  WindowsWriteHandle& operator=(const WindowsWriteHandle&) = delete;
  FileStatus status() const override { return status_; }
  // SetEndOfFile cuts at the current position, so the pointer must go to 0 first; if that move
  // fails, nothing is cut. The next write then starts at the beginning.
  HostError truncate() override {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_)) {
      return lastHostError();
    }
    return HostError::none;
  }
  // May accept less than was given, at most 1 GiB a call, so the caller has to go on from the
  // returned count.
  std::int64_t write(const char* bytes, std::size_t size) override {
    const DWORD asked = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (WriteFile(handle_, bytes, asked, &written, nullptr)) return written;
    // What went out before the refusal counts; the next write meets the refusal itself.
    if (written > 0) return written;
    return failedWith(lastHostError());
  }
  HostError close() override {
    const HANDLE handle = handle_;
    // Cleared before CloseHandle is tried, so even a failed close leaves nothing for the
    // destructor to close.
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) ? HostError::none : lastHostError();
  }

 private:
  HANDLE handle_;
  FileStatus status_;
};

}  // namespace

// Changes separators only; "." and "..", drive letters and relative paths are left for Win32 to
// resolve.
std::wstring windowsPathOf(std::string_view hostPath) {
  std::wstring wide = utf16Of(hostPath);
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  return wide;
}

HostError hostErrorOfWin32(unsigned long win32Error) {
  // Success has no row in the table and would otherwise come out as HostError::other.
  if (win32Error == ERROR_SUCCESS) return HostError::none;
  for (const Win32ErrorRow& row : kWin32Errors) {
    if (row.win32Error == win32Error) return row.hostError;
  }
  return HostError::other;
}

// Leaves `out` untouched when the path can't be opened.
HostError HostFileSystem::status(const std::string& path, FileStatus& out) {
  // No access asked for: only what the file is, which a file held by another program still
  // tells; a directory needs backup semantics to be opened at all.
  const HANDLE handle = CreateFileW(windowsPathOf(path).c_str(), 0, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastHostError();
  out = statusOfHandle(handle);
  CloseHandle(handle);
  return HostError::none;
}

HostError HostFileSystem::listDirectory(const std::string& path, std::vector<std::string>& names) {
  std::wstring pattern = windowsPathOf(path);
  // "Bbs/Logs" becomes "Bbs\Logs\*". After "C:" no backslash is added, since "C:*" means the
  // drive's current directory and "C:\*" its root; an empty path gives "*", the current directory.
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L':') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  const HANDLE find =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return lastHostError();
  // Cleared only once the search has opened, so a directory that can't be listed leaves the
  // caller's names as they were.
  names.clear();
  DWORD error = ERROR_SUCCESS;
  do {
    const std::wstring_view name = entry.cFileName;
    // Every directory but a root lists itself and its parent, which are not entries of its own.
    if (name != L"." && name != L"..") names.push_back(utf8Of(name));
  } while (FindNextFileW(find, &entry) || (error = GetLastError()) != ERROR_NO_MORE_FILES);
  FindClose(find);
  return error == ERROR_NO_MORE_FILES ? HostError::none : hostErrorOfWin32(error);
}

// Without backup semantics a directory is refused here, though status() can open it. `out` is set
// only on success.
HostError HostFileSystem::openRead(const std::string& path, std::unique_ptr<ReadHandle>& out) {
  const HANDLE handle =
      CreateFileW(windowsPathOf(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastHostError();
  out = std::make_unique<WindowsReadHandle>(handle, statusOfHandle(handle));
  return HostError::none;
}

// With `create`, an existing name fails as alreadyExists; without it, a missing one fails as
// notFound. Either way `out` stays as it was.
HostError HostFileSystem::openWrite(const std::string& path, bool create,
                                    std::unique_ptr<WriteHandle>& out) {
  // A new file is created only where nothing is: never one that appeared since the lookup.
  const HANDLE handle =
      CreateFileW(windowsPathOf(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                  create ? CREATE_NEW : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastHostError();
  // The status comes with the writer so that the caller can compare the file's identity before
  // truncating it.
  out = std::make_unique<WindowsWriteHandle>(handle, statusOfHandle(handle));
  return HostError::none;
}

}  // namespace jxkvsx
