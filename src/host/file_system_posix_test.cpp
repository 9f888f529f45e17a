#include "host/file_system_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/host_error.h"
#include "base/run_error.h"
#include "files/text_file.h"
#include "host/drives_posix.h"
#include "host/input_file_posix.h"

namespace jxkvsx {
namespace {

// Every errno value the path layer tells apart, through the POSIX file system's mapping and the
// path layer's table to the number the operator reads.
TEST(HostFileSystem, ErrnoValuesBecomeTheNumbersOfTheFileLayer) {
  struct Case {
    int error;
    FileOperation operation;
    int number;
  };
  const Case cases[] = {
      {ENOENT, FileOperation::openInput, err::fileNotFound},
      {ENOENT, FileOperation::openOutput, err::pathNotFound},
      {ENOTDIR, FileOperation::openInput, err::pathNotFound},
      {EIO, FileOperation::openInput, err::deviceIoError},
      // Out of descriptors, or a link loop, is a refusal like any other: 53 for input.
      {EMFILE, FileOperation::openInput, err::fileNotFound},
      {ENFILE, FileOperation::openInput, err::fileNotFound},
      {ELOOP, FileOperation::openInput, err::fileNotFound},
      {EMFILE, FileOperation::openOutput, err::tooManyFiles},
      {ENFILE, FileOperation::openOutput, err::tooManyFiles},
      {ELOOP, FileOperation::openOutput, err::tooManyFiles},
      {EACCES, FileOperation::openInput, err::pathFileAccessError},
      {EPERM, FileOperation::openOutput, err::pathFileAccessError},
      {ENXIO, FileOperation::openOutput, err::pathFileAccessError},
      {EISDIR, FileOperation::read, err::pathFileAccessError},
      {ENAMETOOLONG, FileOperation::openInput, err::badFileName},
      {EAGAIN, FileOperation::openInput, err::permissionDenied},
      {EBUSY, FileOperation::openOutput, err::permissionDenied},
      {ETXTBSY, FileOperation::openOutput, err::permissionDenied},
      {EROFS, FileOperation::openOutput, err::permissionDenied},
      {EROFS, FileOperation::write, err::permissionDenied},
      {ENOSPC, FileOperation::openOutput, err::tooManyFiles},
      {EDQUOT, FileOperation::openOutput, err::tooManyFiles},
      {ENOSPC, FileOperation::write, err::diskFull},
      {EDQUOT, FileOperation::close, err::diskFull},
      {EFBIG, FileOperation::write, err::diskFull},
      {EIO, FileOperation::write, err::deviceIoError},
      {ENODEV, FileOperation::openInput, err::deviceUnavailable},
      {ENOMEDIUM, FileOperation::openInput, err::diskNotReady},
      {EMEDIUMTYPE, FileOperation::read, err::diskMediaError},
      {EBADF, FileOperation::write, err::pathFileAccessError},
      {EINVAL, FileOperation::openInput, err::fileNotFound},
      // Out of memory, whatever the call: 14, never a missing file or a create that failed.
      {ENOMEM, FileOperation::openInput, err::outOfStringSpace},
      {ENOMEM, FileOperation::openOutput, err::outOfStringSpace},
      {ENOMEM, FileOperation::read, err::outOfStringSpace},
      {ENOMEM, FileOperation::close, err::outOfStringSpace},
      // A name taken again after the second lookup: the report could not be created.
      {EEXIST, FileOperation::openOutput, err::tooManyFiles},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorNumberFor(c.operation, hostErrorOfErrno(c.error)), c.number)
        << "case errno " << c.error << " operation " << static_cast<int>(c.operation);
  }
  EXPECT_EQ(hostErrorOfErrno(0), HostError::none);
}

// What each errno value means to the file layer, written again from the meanings errno(3) and
// open(2) give them; a value not named here is any other refusal.
HostError documentedMeaning(int error) {
  switch (error) {
    case 0:
      return HostError::none;
    case ENOENT:  // no such file or directory
      return HostError::notFound;
    case ENOTDIR:  // a component of the path is not a directory
      return HostError::notDirectory;
    case ELOOP:  // too many symbolic links
      return HostError::linkLoop;
    case EISDIR:  // a directory opened for writing
      return HostError::isDirectory;
    case EACCES:  // permission denied
    case EPERM:   // operation not permitted
    case ENXIO:   // a FIFO opened for writing, without blocking, that nobody reads
      return HostError::accessDenied;
    case ENAMETOOLONG:
      return HostError::nameTooLong;
    case EROFS:  // a read-only file system
      return HostError::readOnlyDisk;
    case ETXTBSY:  // a program being run
    case EBUSY:    // a device or resource in use
    case EAGAIN:   // a mandatory lock held by another program (EWOULDBLOCK on Linux)
      return HostError::inUse;
    case EMFILE:  // the process's descriptors are all in use
    case ENFILE:  // the system's open files are all in use
      return HostError::tooManyOpenFiles;
    case ENOSPC:
      return HostError::diskFull;
    case EDQUOT:
      return HostError::quotaExceeded;
    case EFBIG:
      return HostError::fileTooLarge;
    case EIO:
      return HostError::ioError;
    case ENODEV:
      return HostError::noSuchDevice;
    case ENOMEDIUM:  // no medium in the drive
      return HostError::notReady;
    case EMEDIUMTYPE:  // the wrong medium type
      return HostError::wrongMedium;
    case ENOMEM:  // the kernel is out of memory for the call
      return HostError::outOfMemory;
    case EEXIST:  // O_CREAT and O_EXCL, and the path exists
      return HostError::alreadyExists;
    default:
      return HostError::other;
  }
}

// Every errno value there is, each row of the twin's table among them, against the copy.
TEST(HostFileSystem, EveryErrnoValueMeansWhatTheHostDocuments) {
  for (int error = 0; error < 4096; ++error) {
    EXPECT_EQ(hostErrorOfErrno(error), documentedMeaning(error))
        << "errno " << error << " (" << std::strerror(error) << ")";
  }
}

// The real file system, in a temporary directory.
class PosixPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    // A short name, so that the absolute path below is a valid DOS path.
    char pattern[] = "/tmp/jxXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_ = std::filesystem::current_path();
    std::filesystem::create_directories(dir_ / "Bbs" / "Logs");
    std::ofstream(dir_ / "Bbs" / "Logs" / "Today.Log") << "line\r\n";
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::filesystem::path old_;
  HostFileSystem files_;
  DriveTable drives_ = hostDrives({}, files_);
};

TEST_F(PosixPaths, OpensByAnyCaseAndCreatesInTheCaseWritten) {
  TextFile file(files_, drives_);
  file.openForInput("bbs\\LOGS\\today.log");
  std::string line;
  file.readLine(line);
  EXPECT_EQ(line, "line");
  file.close();
  file.openForOutput("BBS/logs/Report.Bbs");
  file.putText("r");
  file.close();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "Bbs" / "Logs" / "Report.Bbs"));
  file.openForOutput("C:" + (dir_ / "bbs" / "logs" / "REPORT.BBS").string());
  file.putText("again");
  file.close();
  EXPECT_EQ(std::filesystem::file_size(dir_ / "Bbs" / "Logs" / "Report.Bbs"), 5u);
}

TEST_F(PosixPaths, RelativePathsServeFromAWorkingDirectoryOfAnyDepth) {
  // Deeper than the host's longest path: the working directory has no name usable as a whole.
  const std::string name(100, 'd');
  constexpr int kLevels = 45;
  std::ofstream("UP.TXT") << "up\r\n";
  for (int level = 0; level < kLevels; ++level) {
    ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
    ASSERT_EQ(::chdir(name.c_str()), 0);
  }
  std::ofstream("Log.Txt") << "deep\r\n";
  TextFile file(files_, drives_);
  std::string line;
  file.openForInput("LOG.TXT");
  file.readLine(line);
  EXPECT_EQ(line, "deep");
  file.close();
  std::string up;
  for (int level = 0; level < kLevels; ++level) up += "..\\";
  file.openForInput(up + "up.txt");
  file.readLine(line);
  EXPECT_EQ(line, "up");
  file.close();
  // Back up level by level: no path of the whole depth would do.
  ASSERT_EQ(::unlink("Log.Txt"), 0);
  for (int level = 0; level < kLevels; ++level) {
    ASSERT_EQ(::chdir(".."), 0);
    ASSERT_EQ(::rmdir(name.c_str()), 0);
  }
}

TEST_F(PosixPaths, AWorkingDirectoryThatHasGoneIsNotLookedForElsewhere) {
  std::filesystem::create_directory(dir_ / "gone");
  std::filesystem::current_path(dir_ / "gone");
  std::filesystem::remove(dir_ / "gone");
  TextFile file(files_, drives_);
  // A path that exists below the host's root must not be found from here.
  const auto failure = [&file](const std::string& path) {
    try {
      file.openForInput(path);
      file.close();
    } catch (const RunError& error) {
      return static_cast<int>(error.number());
    }
    return 0;
  };
  EXPECT_EQ(failure("ETC\\PASSWD"), err::pathNotFound);
  EXPECT_EQ(failure("JXKVSX.CFG"), err::fileNotFound);
}

TEST_F(PosixPaths, RefusesWhatIsNotARegularFileWithoutBlocking) {
  ASSERT_EQ(::mkfifo((dir_ / "PIPE").c_str(), 0644), 0);
  std::ofstream(dir_ / "RO.TXT") << "keep";
  ::chmod((dir_ / "RO.TXT").c_str(), 0444);
  struct Case {
    const char* path;
    bool output;
    int error;
  };
  const Case cases[] = {
      {"PIPE", false, err::pathFileAccessError},        {"PIPE", true, err::pathFileAccessError},
      {"\\DEV\\ZERO", false, err::pathFileAccessError}, {"BBS", false, err::pathFileAccessError},
      {"BBS", true, err::pathFileAccessError},          {"RO.TXT", true, err::pathFileAccessError},
      {"NOPE\\X.TXT", true, err::pathNotFound},         {"NOPE.TXT", false, err::fileNotFound},
  };
  for (const Case& c : cases) {
    TextFile file(files_, drives_);
    try {
      c.output ? file.openForOutput(c.path) : file.openForInput(c.path);
      ADD_FAILURE() << "case " << c.path << " opened";
    } catch (const RunError& error) {
      EXPECT_EQ(error.number(), c.error) << "case " << c.path;
    }
  }
  std::ifstream kept(dir_ / "RO.TXT");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "keep");
  TextFile devNull(files_, drives_);
  devNull.openForOutput("/dev/null");
  devNull.putText("x");
  devNull.close();
}

TEST_F(PosixPaths, LinkLoopsAndALackOfDescriptorsAreRefusals) {
  ASSERT_EQ(::symlink("LOOP", (dir_ / "LOOP").c_str()), 0);
  ASSERT_EQ(::symlink("SPIN", (dir_ / "TURN").c_str()), 0);
  ASSERT_EQ(::symlink("TURN", (dir_ / "SPIN").c_str()), 0);
  struct Case {
    const char* path;
    bool output;
    int error;
  };
  const Case cases[] = {
      {"LOOP", false, err::fileNotFound},        {"LOOP", true, err::tooManyFiles},
      {"spin", false, err::fileNotFound},        {"SPIN", true, err::tooManyFiles},
      {"LOOP\\X.TXT", false, err::fileNotFound}, {"LOOP\\X.TXT", true, err::tooManyFiles},
  };
  const auto failure = [this](const Case& c) {
    TextFile file(files_, drives_);
    try {
      c.output ? file.openForOutput(c.path) : file.openForInput(c.path);
      file.close();
    } catch (const RunError& error) {
      return static_cast<int>(error.number());
    }
    return 0;
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure(c), c.error) << "case " << c.path << (c.output ? " output" : " input");
  }
  // Every descriptor the process may have in use: the log cannot be opened.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit few = saved;
  few.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
  std::vector<int> taken;
  for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) taken.push_back(fd);
  const int lack = errno;
  const int input = failure({"BBS\\LOGS\\TODAY.LOG", false, 0});
  const int output = failure({"BBS\\LOGS\\NEW.BBS", true, 0});
  for (int fd : taken) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(lack, EMFILE);
  EXPECT_EQ(input, err::fileNotFound);
  EXPECT_EQ(output, err::tooManyFiles);
}

// A file is created only where nothing is, so that nothing put at the report's path after its
// lookup (a link to the log) is opened as new. A symbolic link that leads to nothing still has
// the file it names created, as an open of its path would, link after link.
TEST_F(PosixPaths, ANewFileIsCreatedOnlyWhereNothingIs) {
  std::ofstream(dir_ / "OLD.BBS") << "old";
  ASSERT_EQ(::symlink("OLD.BBS", (dir_ / "LINK.BBS").c_str()), 0);
  for (const char* name : {"OLD.BBS", "LINK.BBS", "Bbs"}) {
    std::unique_ptr<WriteHandle> writer;
    EXPECT_EQ(files_.openWrite((dir_ / name).string(), true, writer), HostError::alreadyExists)
        << "case " << name;
    EXPECT_EQ(writer, nullptr) << "case " << name;
  }
  std::ifstream old(dir_ / "OLD.BBS");
  std::string text;
  old >> text;
  EXPECT_EQ(text, "old");

  ASSERT_EQ(::symlink("Bbs/NEW1.BBS", (dir_ / "DANG1").c_str()), 0);
  ASSERT_EQ(::symlink("HOP", (dir_ / "DANG2").c_str()), 0);
  ASSERT_EQ(::symlink((dir_ / "Bbs" / "Logs" / "NEW2.BBS").c_str(), (dir_ / "HOP").c_str()), 0);
  ASSERT_EQ(::symlink("NODIR/X.BBS", (dir_ / "NOWHERE").c_str()), 0);
  TextFile file(files_, drives_);
  file.openForOutput("DANG1");
  file.putText("one");
  file.close();
  file.openForOutput("dang2");
  file.putText("two");
  file.close();
  EXPECT_EQ(std::filesystem::file_size(dir_ / "Bbs" / "NEW1.BBS"), 3u);
  EXPECT_EQ(std::filesystem::file_size(dir_ / "Bbs" / "Logs" / "NEW2.BBS"), 3u);
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "DANG1"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "DANG2"));
  try {
    file.openForOutput("NOWHERE");
    ADD_FAILURE() << "created a file in a directory that is not there";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::pathNotFound);
  }
}

// A device's name as the file name makes no file of that name on a host without the device.
TEST_F(PosixPaths, DevicesNamesMakeNoFiles) {
  const auto entries = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
      names.push_back(entry.path().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = entries();
  for (const char* path : {"NUL", "aux.bbs", "BBS\\LOGS\\Con", "LPT1.TXT", "COM\xFD"}) {
    for (const bool output : {false, true}) {
      TextFile file(files_, drives_);
      try {
        output ? file.openForOutput(path) : file.openForInput(path);
        ADD_FAILURE() << "case " << path << " opened";
      } catch (const RunError& error) {
        EXPECT_EQ(error.number(), err::deviceUnavailable) << "case " << path;
      }
    }
  }
  EXPECT_EQ(entries(), before);
}

TEST_F(PosixPaths, DevFullIsADiskFull) {
  TextFile file(files_, drives_);
  file.openForOutput("/dev/full");
  file.putText("x");
  try {
    file.close();
    ADD_FAILURE() << "wrote to /dev/full";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::diskFull);
  }
}

// A log of 8 GiB, sparse so that it costs no disk, with a line past 4 GiB: where the C library's
// offsets are 32 bits (armhf, i386) the file layer must still look at it, open it and reach
// that line, as it does a small one.
TEST_F(PosixPaths, ALogOfEightGibibytesIsOpenedAndReadPastFourGibibytes) {
  constexpr std::uint64_t kSize = std::uint64_t{8} << 30;
  constexpr std::uint64_t kFarLine = (std::uint64_t{4} << 30) + 100;
  const std::string path = (dir_ / "BIG.LOG").string();
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const bool written = ::write(fd, "first\r\n", 7) == 7 &&
                         ::pwrite(fd, "far\r\n", 5, static_cast<off_t>(kFarLine)) == 5;
    const bool sized = written && ::ftruncate(fd, static_cast<off_t>(kSize)) == 0;
    ::close(fd);
    ASSERT_TRUE(written) << std::strerror(errno);
    if (!sized) GTEST_SKIP() << "no file of 8 GiB here: " << std::strerror(errno);
  }
  FileStatus status;
  ASSERT_EQ(files_.status(path, status), HostError::none);
  EXPECT_EQ(status.kind, FileKind::regular);

  TextFile file(files_, drives_);
  std::string line;
  try {
    file.openForInput("BIG.LOG");
    file.readLine(line);
  } catch (const RunError& error) {
    FAIL() << "error " << error.number();
  }
  EXPECT_EQ(line, "first");
  file.close();

  HostInputFile input(path);
  ASSERT_TRUE(input.opened()) << std::strerror(input.error());
  ASSERT_EQ(input.seekTo(kFarLine), HostError::none);
  char bytes[5] = {};
  ASSERT_EQ(input.read(bytes, sizeof bytes), 5);
  EXPECT_EQ(std::string(bytes, sizeof bytes), "far\r\n");
  ASSERT_EQ(input.seekTo(kSize - 1), HostError::none);
  EXPECT_EQ(input.read(bytes, sizeof bytes), 1);
  EXPECT_EQ(input.read(bytes, sizeof bytes), 0);
}

}  // namespace
}  // namespace jxkvsx
