#include "host/file_system_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/host_error.h"
#include "base/run_error.h"
#include "files/text_file.h"
#include "host/drives_windows.h"
#include "host/utf16_windows.h"

namespace jxkvsx {
namespace {

// Every Win32 error a file operation may meet that the path layer tells apart, through the twin
// and the path layer's table to the number the operator reads.
TEST(HostFileSystem, Win32ErrorsBecomeTheNumbersOfTheFileLayer) {
  struct Case {
    DWORD win32Error;
    FileOperation operation;
    int number;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, FileOperation::openInput, err::fileNotFound},
      {ERROR_FILE_NOT_FOUND, FileOperation::openOutput, err::pathNotFound},
      {ERROR_PATH_NOT_FOUND, FileOperation::openInput, err::pathNotFound},
      {ERROR_ACCESS_DENIED, FileOperation::openInput, err::pathFileAccessError},
      {ERROR_ACCESS_DENIED, FileOperation::write, err::pathFileAccessError},
      {ERROR_SHARING_VIOLATION, FileOperation::openInput, err::permissionDenied},
      {ERROR_SHARING_VIOLATION, FileOperation::openOutput, err::permissionDenied},
      {ERROR_LOCK_VIOLATION, FileOperation::read, err::permissionDenied},
      {ERROR_WRITE_PROTECT, FileOperation::openOutput, err::permissionDenied},
      {ERROR_NOT_READY, FileOperation::openInput, err::diskNotReady},
      {ERROR_WRONG_DISK, FileOperation::read, err::diskMediaError},
      {ERROR_INVALID_DRIVE, FileOperation::openInput, err::deviceUnavailable},
      {ERROR_BAD_UNIT, FileOperation::openOutput, err::deviceUnavailable},
      {ERROR_DISK_FULL, FileOperation::openOutput, err::tooManyFiles},
      {ERROR_DISK_FULL, FileOperation::write, err::diskFull},
      {ERROR_HANDLE_DISK_FULL, FileOperation::close, err::diskFull},
      {ERROR_NOT_ENOUGH_QUOTA, FileOperation::write, err::diskFull},
      {ERROR_TOO_MANY_OPEN_FILES, FileOperation::openOutput, err::tooManyFiles},
      {ERROR_FILENAME_EXCED_RANGE, FileOperation::openInput, err::badFileName},
      {ERROR_CRC, FileOperation::read, err::deviceIoError},
      {ERROR_GEN_FAILURE, FileOperation::write, err::deviceIoError},
      {ERROR_INVALID_FUNCTION, FileOperation::openInput, err::fileNotFound},
      {ERROR_INVALID_FUNCTION, FileOperation::openOutput, err::tooManyFiles},
      {ERROR_INVALID_FUNCTION, FileOperation::read, err::pathFileAccessError},
      // Out of memory, whatever the call: 14, never a missing file or a create that failed.
      {ERROR_NOT_ENOUGH_MEMORY, FileOperation::openInput, err::outOfStringSpace},
      {ERROR_OUTOFMEMORY, FileOperation::openOutput, err::outOfStringSpace},
      {ERROR_OUTOFMEMORY, FileOperation::write, err::outOfStringSpace},
      // A name taken again after the second lookup: the report could not be created.
      {ERROR_FILE_EXISTS, FileOperation::openOutput, err::tooManyFiles},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorNumberFor(c.operation, hostErrorOfWin32(c.win32Error)), c.number)
        << "case " << c.win32Error << " in operation " << static_cast<int>(c.operation);
  }
}

// What each Win32 error means to the file layer, written again from the system error codes
// Windows documents, by number; a code not named here is any other refusal.
HostError documentedMeaning(unsigned long code) {
  switch (code) {
    case 0:  // ERROR_SUCCESS
      return HostError::none;
    case 2:  // ERROR_FILE_NOT_FOUND: the system cannot find the file specified
      return HostError::notFound;
    case 3:    // ERROR_PATH_NOT_FOUND: the system cannot find the path specified
    case 267:  // ERROR_DIRECTORY: the directory name is invalid
      return HostError::notDirectory;
    case 123:  // ERROR_INVALID_NAME: the file name, directory name or volume label is wrong
    case 161:  // ERROR_BAD_PATHNAME: the specified path is invalid
    case 206:  // ERROR_FILENAME_EXCED_RANGE: the file name or extension is too long
      return HostError::nameTooLong;
    case 5:    // ERROR_ACCESS_DENIED
    case 303:  // ERROR_DELETE_PENDING: the file cannot be opened, its deletion is pending
      return HostError::accessDenied;
    case 32:  // ERROR_SHARING_VIOLATION: another process is using the file
    case 33:  // ERROR_LOCK_VIOLATION: another process has locked a portion of the file
      return HostError::inUse;
    case 19:  // ERROR_WRITE_PROTECT: the media is write protected
      return HostError::readOnlyDisk;
    case 21:  // ERROR_NOT_READY: the device is not ready
      return HostError::notReady;
    case 34:    // ERROR_WRONG_DISK: the wrong diskette is in the drive
    case 26:    // ERROR_NOT_DOS_DISK: the specified disk or diskette cannot be accessed
    case 1785:  // ERROR_UNRECOGNIZED_MEDIA: the disk media is not recognized
      return HostError::wrongMedium;
    case 20:  // ERROR_BAD_UNIT: the system cannot find the device specified
    case 15:  // ERROR_INVALID_DRIVE: the system cannot find the drive specified
    case 55:  // ERROR_DEV_NOT_EXIST: the specified network resource or device is no longer there
    case 53:  // ERROR_BAD_NETPATH: the network path was not found
    case 67:  // ERROR_BAD_NET_NAME: the network name cannot be found
      return HostError::noSuchDevice;
    case 4:  // ERROR_TOO_MANY_OPEN_FILES
      return HostError::tooManyOpenFiles;
    case 112:  // ERROR_DISK_FULL: there is not enough space on the disk
    case 39:   // ERROR_HANDLE_DISK_FULL: the disk is full
    case 82:   // ERROR_CANNOT_MAKE: the directory or file cannot be created
      return HostError::diskFull;
    case 1816:  // ERROR_NOT_ENOUGH_QUOTA: not enough quota to process this command
      return HostError::quotaExceeded;
    case 223:  // ERROR_FILE_TOO_LARGE: the file size exceeds the limit allowed
      return HostError::fileTooLarge;
    case 1921:  // ERROR_CANT_RESOLVE_FILENAME: the name of the file cannot be resolved
      return HostError::linkLoop;
    case 23:    // ERROR_CRC: data error (cyclic redundancy check)
    case 25:    // ERROR_SEEK: the drive cannot locate a specific area or track on the disk
    case 27:    // ERROR_SECTOR_NOT_FOUND: the drive cannot find the sector requested
    case 29:    // ERROR_WRITE_FAULT: the system cannot write to the specified device
    case 30:    // ERROR_READ_FAULT: the system cannot read from the specified device
    case 31:    // ERROR_GEN_FAILURE: a device attached to the system is not functioning
    case 1117:  // ERROR_IO_DEVICE: the request could not be performed, an I/O device error
    case 64:    // ERROR_NETNAME_DELETED: the specified network name is no longer available
    case 59:    // ERROR_UNEXP_NET_ERR: an unexpected network error occurred
      return HostError::ioError;
    case 8:   // ERROR_NOT_ENOUGH_MEMORY: not enough memory resources to process this command
    case 14:  // ERROR_OUTOFMEMORY: not enough memory resources to complete this operation
      return HostError::outOfMemory;
    case 80:   // ERROR_FILE_EXISTS: the file exists
    case 183:  // ERROR_ALREADY_EXISTS: cannot create a file when that file already exists
      return HostError::alreadyExists;
    default:
      return HostError::other;
  }
}

// Every system error code up to 65535, each row of the twin's table among them, against the
// copy.
TEST(HostFileSystem, EveryWin32ErrorMeansWhatWindowsDocuments) {
  for (unsigned long code = 0; code < 65536; ++code) {
    EXPECT_EQ(hostErrorOfWin32(code), documentedMeaning(code)) << "Win32 error " << code;
  }
}

TEST(HostFileSystem, HostPathsAreUtf8) {
  EXPECT_EQ(windowsPathOf("C:/BBS/Caf\xC3\xA9.LOG"), L"C:\\BBS\\Caf\u00e9.LOG");
  EXPECT_EQ(windowsPathOf("\\\xE2\x95\x94\xE9\x9B\xAA"), L"\\\u2554\u96EA");
}

// The real file system, in a directory of its own under the temporary directory, which is the
// working directory meanwhile.
class WindowsPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    dir_ = std::filesystem::path(temp) / ("jx" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "Bbs" / "Logs");
    std::ofstream(dir_ / "Bbs" / "Logs" / "Today.Log", std::ios::binary) << "line\r\n";
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    drives_ = hostDrives({}, files_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::permissions(dir_ / "RO.TXT", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  // The number a failing open raises, 0 when it opens.
  int openFailure(const std::string& path, bool output) {
    TextFile file(files_, drives_);
    try {
      output ? file.openForOutput(path) : file.openForInput(path);
      file.close();
    } catch (const RunError& error) {
      return error.number();
    }
    return 0;
  }
  std::string firstLine(const std::string& path) {
    TextFile file(files_, drives_);
    file.openForInput(path);
    std::string line;
    file.readLine(line);
    file.close();
    return line;
  }
  // A handle on `path` held as another program would hold it.
  HANDLE hold(const std::filesystem::path& path, DWORD access, DWORD share) {
    return CreateFileW(path.wstring().c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  }

  std::filesystem::path dir_;
  std::filesystem::path old_;
  HostFileSystem files_;
  DriveTable drives_;
};

TEST_F(WindowsPaths, OpensByAnyCaseAndCreatesInTheCaseWritten) {
  EXPECT_EQ(firstLine("bbs\\LOGS\\today.log"), "line");
  TextFile file(files_, drives_);
  file.openForOutput("BBS/logs/Report.Bbs");
  file.putText("r");
  file.close();
  std::vector<std::string> names;
  ASSERT_EQ(files_.listDirectory("Bbs/Logs", names), HostError::none);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Report.Bbs", "Today.Log"}));
}

TEST_F(WindowsPaths, CodePage437NamesAreTheFilesWindowsShows) {
  std::ofstream(dir_ / L"Caf\u00e9.LOG", std::ios::binary) << "accented\r\n";
  EXPECT_EQ(firstLine("CAF\x90.LOG"), "accented") << "\x90 is the upper-case E with acute";
  TextFile file(files_, drives_);
  file.openForOutput(
      "\x9A"
      "BER.BBS");
  file.putText("x");
  file.close();
  EXPECT_TRUE(std::filesystem::exists(dir_ / L"\u00dcBER.BBS"));
}

// A configuration saved in UTF-8 names a file as Windows shows it too, after its code page 437
// reading; a character code page 437 lacks is found that way only.
TEST_F(WindowsPaths, Utf8NamesAreFoundAfterTheCodePage437Reading) {
  std::ofstream(dir_ / L"Caf\u00e9.LOG", std::ios::binary) << "accented\r\n";
  std::ofstream(dir_ / L"\u0141\u00d3D\u0179.LOG", std::ios::binary) << "polish\r\n";
  std::ofstream(dir_ / L"\u00c9T\u00c9.LOG", std::ios::binary) << "utf-8\r\n";
  std::ofstream(dir_ / L"\u251c\u00ebT\u251c\u00eb.LOG", std::ios::binary) << "code page\r\n";
  EXPECT_EQ(firstLine("CAF\xC3\x89.LOG"), "accented");
  EXPECT_EQ(firstLine("\xC5\x81\xC3\x93"
                      "D\xC5\xB9.LOG"),
            "polish");
  EXPECT_EQ(firstLine("\xC3\x89T\xC3\x89.LOG"), "code page") << "the code page 437 reading first";
  EXPECT_EQ(firstLine("\x90T\x90.LOG"), "utf-8");
}

TEST_F(WindowsPaths, DriveLettersAreTheMachinesOrTheMappedOnes) {
  const std::string dir = utf8Of(dir_.wstring());
  const DriveMapping mappings[] = {{'Q', dir}, {'R', dir + "\\NOPE"}};
  drives_ = hostDrives(mappings, files_);
  EXPECT_EQ(firstLine("Q:\\BBS\\LOGS\\TODAY.LOG"), "line");
  EXPECT_EQ(firstLine("q:bbs/logs/today.log"), "line") << "relative to the drive's root";
  EXPECT_EQ(openFailure("Q:\\..\\X.TXT", false), err::badFileName);
  EXPECT_EQ(openFailure("R:\\X.TXT", false), err::deviceUnavailable);
  EXPECT_EQ(openFailure("R:\\A*B", false), err::deviceUnavailable) << "before the names";
  EXPECT_EQ(openFailure("R:LONGFILENAME.TXT", true), err::deviceUnavailable) << "before the names";
  const DWORD present = GetLogicalDrives();
  char missing = 0;
  for (char letter = 'Z'; letter >= 'D' && missing == 0; --letter) {
    if ((present & (1u << (letter - 'A'))) == 0 && letter != 'Q' && letter != 'R') missing = letter;
  }
  ASSERT_NE(missing, 0);
  EXPECT_EQ(openFailure(std::string{missing, ':'} + "\\X.TXT", false), err::deviceUnavailable);
  // A drive the machine lacks is refused before the names, as a mapped one whose directory
  // is missing.
  EXPECT_EQ(openFailure(std::string{missing, ':'} + "\\A*B", false), err::deviceUnavailable);
  EXPECT_EQ(openFailure(std::string{missing, ':'} + "LONGFILENAME.TXT", true),
            err::deviceUnavailable);
  // The temporary directory by its own drive letter, as it stands.
  if (dir.size() < 100 && dir.find(' ') == std::string::npos) {
    EXPECT_EQ(firstLine(dir + "\\BBS\\LOGS\\TODAY.LOG"), "line");
  }
}

TEST_F(WindowsPaths, RelativeAndRootedPathsAreWindowsOwn) {
  std::filesystem::current_path(dir_ / "Bbs");
  EXPECT_EQ(firstLine("LOGS\\TODAY.LOG"), "line");
  EXPECT_EQ(firstLine("..\\BBS\\.\\LOGS\\TODAY.LOG"), "line");
  // "\" is the root of the current drive, as Windows means it.
  std::wstring rooted = dir_.wstring().substr(2);
  std::string dos;
  for (wchar_t c : rooted) dos.push_back(static_cast<char>(c));
  if (dos.size() > 100 || dos.find(' ') != std::string::npos) {
    GTEST_SKIP() << "the temporary directory is no DOS path here: " << dos;
  }
  EXPECT_EQ(firstLine(dos + "\\BBS\\LOGS\\TODAY.LOG"), "line");
}

TEST_F(WindowsPaths, RefusalsAndTheirNumbers) {
  std::ofstream(dir_ / "RO.TXT") << "keep";
  std::filesystem::permissions(dir_ / "RO.TXT", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  struct Case {
    const char* path;
    bool output;
    int number;
  };
  const Case cases[] = {
      {"NOPE.TXT", false, err::fileNotFound},
      {"NOPE\\X.TXT", false, err::pathNotFound},
      {"NOPE\\X.TXT", true, err::pathNotFound},
      {"BBS", false, err::pathFileAccessError},
      {"BBS", true, err::pathFileAccessError},
      {"RO.TXT", true, err::pathFileAccessError},
      {"RO.TXT", false, 0},
      {"BBS\\LOGS\\TODAY.LOG\\X", false, err::pathNotFound},
      // Devices, which Windows finds in every directory: never written to, never read.
      {"NUL", true, err::deviceUnavailable},
      {"NUL.BBS", true, err::deviceUnavailable},
      {"CON", true, err::deviceUnavailable},
      {"PRN", true, err::deviceUnavailable},
      {"AUX", true, err::deviceUnavailable},
      {"COM1", true, err::deviceUnavailable},
      {"BBS\\LPT1.TXT", true, err::deviceUnavailable},
      {"LPT\xFD", true, err::deviceUnavailable},
      {"CONOUT$", true, err::deviceUnavailable},
      {"nul", false, err::deviceUnavailable},
      {"BBS\\CON", false, err::deviceUnavailable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(openFailure(c.path, c.output), c.number) << "case " << c.path << " " << c.output;
  }
  std::ifstream kept(dir_ / "RO.TXT");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "keep");
}

// A file is created only where nothing is, so that nothing put at the report's path after its
// lookup (a link to the log) is opened as new.
TEST_F(WindowsPaths, ANewFileIsCreatedOnlyWhereNothingIs) {
  std::unique_ptr<WriteHandle> writer;
  EXPECT_EQ(files_.openWrite("Bbs/Logs/Today.Log", true, writer), HostError::alreadyExists);
  EXPECT_EQ(writer, nullptr);
  EXPECT_EQ(firstLine("BBS\\LOGS\\TODAY.LOG"), "line");
  std::unique_ptr<WriteHandle> created;
  ASSERT_EQ(files_.openWrite("Bbs/NEW.BBS", true, created), HostError::none);
  EXPECT_EQ(created->close(), HostError::none);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "Bbs" / "NEW.BBS"));
}

TEST_F(WindowsPaths, ALogHeldOpenForWritingIsReadAndOneHeldExclusivelyIsRefused) {
  const std::filesystem::path log = dir_ / "Bbs" / "Logs" / "Today.Log";
  // A live board writes its log and lets others read it.
  const HANDLE writer = hold(log, FILE_APPEND_DATA, FILE_SHARE_READ);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(firstLine("BBS\\LOGS\\TODAY.LOG"), "line");
  EXPECT_EQ(openFailure("BBS\\LOGS\\TODAY.LOG", true), err::permissionDenied)
      << "the board lets nobody else write";
  CloseHandle(writer);
  const HANDLE exclusive = hold(log, GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(openFailure("BBS\\LOGS\\TODAY.LOG", false), err::permissionDenied);
  EXPECT_EQ(openFailure("BBS\\LOGS\\TODAY.LOG", true), err::permissionDenied);
  CloseHandle(exclusive);
}

TEST_F(WindowsPaths, OneFileByTwoSpellingsIsOneIdentity) {
  TextFile log(files_, drives_);
  log.openForInput("BBS\\LOGS\\TODAY.LOG");
  const FileIdentity identity = log.identity();
  log.close();
  TextFile report(files_, drives_);
  try {
    report.openForOutput("bbs/logs/today.log", {&identity, 1});
    ADD_FAILURE() << "the report replaced the log";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::pathFileAccessError);
  }
  EXPECT_EQ(firstLine("BBS\\LOGS\\TODAY.LOG"), "line");
}

}  // namespace
}  // namespace jxkvsx
