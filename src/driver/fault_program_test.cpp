// The real program as a child process in a temporary directory, against files and descriptors
// that fail: a full disk, reports and logs that are no regular files, a read-only file system,
// a log of a gigabyte, and standard output closed or a broken pipe.

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include "testing/process.h"
#include "testing/samples.h"

namespace jxkvsx {
namespace {

namespace fs = std::filesystem;
using testing::generalMessageText;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::ProgramOutput;
using testing::runProgram;
using testing::sampleConfigurationWithReport;
using testing::sampleFile;
using testing::TemporaryDirectory;
using testing::withoutDateAndTime;

constexpr const char* kOldReport = "the old report\r\n";

// The names in a directory.
std::set<std::string> entriesOf(const fs::path& directory) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A directory holding the sample log and the sample configuration naming `reportPath`.
void writeSample(const TemporaryDirectory& dir, const std::string& reportPath) {
  dir.write("jxkvsx.cfg", sampleConfigurationWithReport(reportPath));
  dir.write("activity.log", sampleFile("activity.log"));
}

// The sample's report, without its date and time: the child's clock does not stand still.
std::string sampleReport() {
  return withoutDateAndTime(sampleFile("expected-report.bbs"));
}

TEST(FaultProgram, ReportOnAFullDiskKeepsTheBuffersThatReachedIt) {
  struct Case {
    const char* name;
    long long fileSizeLimit;
    bool fileSizeSignalIgnored;
    std::size_t bytesKept;
  };
  const Case cases[] = {
      // The third buffer would pass the limit: the write fails with EFBIG.
      {"two buffers fit, SIGXFSZ ignored by the caller", 1024, true, 1024},
      // As under a shell's `ulimit -f 1`: the signal must not end the run.
      {"two buffers fit, SIGXFSZ at its default action", 1024, false, 1024},
      // The second buffer is cut short at the limit.
      {"a short write, SIGXFSZ ignored by the caller", 1000, true, 1000},
      {"a short write, SIGXFSZ at its default action", 1000, false, 1000},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    writeSample(dir, "BULLETIN.BBS");
    dir.write("BULLETIN.BBS", kOldReport);
    ProcessOptions options;
    options.fileSizeLimit = c.fileSizeLimit;
    options.fileSizeSignalIgnored = c.fileSizeSignalIgnored;
    const ProcessResult result = runProgram(dir.path(), options);
    ASSERT_FALSE(result.setupRefused) << result.standardError;
    EXPECT_EQ(result.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(result.standardOutput, generalMessageText(61)) << "case " << c.name;
    EXPECT_EQ(result.standardError, "") << "case " << c.name;
    EXPECT_EQ(withoutDateAndTime(dir.read("BULLETIN.BBS")), sampleReport().substr(0, c.bytesKept))
        << "case " << c.name;
  }
}

TEST(FaultProgram, ReportPathsThatCannotBeWritten) {
  struct Case {
    const char* name;
    std::string reportPath;
    std::function<void(const fs::path&)> prepare;
    int error;
    std::set<std::string> entriesAfter;
    std::function<void(const fs::path&, const std::string&)> check;
  };
  const std::set<std::string> inputs = {"activity.log", "jxkvsx.cfg"};
  auto with = [&](const std::string& name) {
    std::set<std::string> names = inputs;
    names.insert(name);
    return names;
  };
  const Case cases[] = {
      {"a directory", "REPORTS", [](const fs::path& d) { fs::create_directory(d / "REPORTS"); }, 75,
       with("REPORTS"),
       [](const fs::path& d, const std::string& name) {
         EXPECT_TRUE(fs::is_directory(d / "REPORTS")) << "case " << name;
         EXPECT_TRUE(fs::is_empty(d / "REPORTS")) << "case " << name;
       }},
      {"a FIFO", "BULLETIN.BBS",
       [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "BULLETIN.BBS").c_str(), 0644), 0); }, 75,
       with("BULLETIN.BBS"),
       [](const fs::path& d, const std::string& name) {
         EXPECT_TRUE(fs::is_fifo(d / "BULLETIN.BBS")) << "case " << name;
       }},
      // Root may write any file; the program refuses by the permission bits all the same.
      {"a file without write permission", "BULLETIN.BBS",
       [](const fs::path& d) {
         std::ofstream(d / "BULLETIN.BBS", std::ios::binary) << kOldReport;
         fs::permissions(d / "BULLETIN.BBS", fs::perms(0444));
       },
       75, with("BULLETIN.BBS"),
       [](const fs::path& d, const std::string& name) {
         EXPECT_EQ(readFile(d / "BULLETIN.BBS"), kOldReport) << "case " << name;
         EXPECT_EQ(fs::status(d / "BULLETIN.BBS").permissions(), fs::perms(0444))
             << "case " << name;
       }},
      {"a missing directory", "NODIR\\BULLETIN.BBS", [](const fs::path&) {}, 76, inputs,
       [](const fs::path&, const std::string&) {}},
      {"/dev/full", "/dev/full", [](const fs::path&) {}, 61, inputs,
       [](const fs::path&, const std::string&) {}},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    writeSample(dir, c.reportPath);
    c.prepare(dir.path());
    const ProcessResult result = runProgram(dir.path());
    EXPECT_EQ(result.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(result.standardOutput, generalMessageText(c.error)) << "case " << c.name;
    EXPECT_EQ(result.standardError, "") << "case " << c.name;
    EXPECT_EQ(entriesOf(dir.path()), c.entriesAfter) << "case " << c.name;
    c.check(dir.path(), c.name);
  }
}

TEST(FaultProgram, ReportOnAReadOnlyFileSystem) {
  struct Case {
    const char* name;
    bool reportExists;
  };
  const Case cases[] = {{"a new report", false}, {"an old report to replace", true}};
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    writeSample(dir, "RO\\BULLETIN.BBS");
    fs::create_directory(dir.path() / "RO");
    if (c.reportExists) dir.write("RO/BULLETIN.BBS", kOldReport);
    ProcessOptions options;
    options.readOnlyDirectory = "RO";
    const ProcessResult result = runProgram(dir.path(), options);
    if (result.setupRefused) {
      GTEST_SKIP() << "this host refuses a read-only bind mount in a mount namespace: "
                   << result.standardError;
    }
    EXPECT_EQ(result.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(result.standardOutput, generalMessageText(70)) << "case " << c.name;
    EXPECT_EQ(result.standardError, "") << "case " << c.name;
    if (c.reportExists) {
      EXPECT_EQ(dir.read("RO/BULLETIN.BBS"), kOldReport) << "case " << c.name;
    } else {
      EXPECT_TRUE(fs::is_empty(dir.path() / "RO")) << "case " << c.name;
    }
  }
}

TEST(FaultProgram, LogsThatAreNotRegularFilesAreRefusedWithoutWaiting) {
  struct Case {
    const char* name;
    std::string logPath;
    std::function<void(const fs::path&)> prepare;
  };
  const Case cases[] = {
      {"a directory", "LOGS", [](const fs::path& d) { fs::create_directory(d / "LOGS"); }},
      // No writer will ever come: an open or a read that waited would never end.
      {"a FIFO", "NODE.LOG",
       [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "NODE.LOG").c_str(), 0644), 0); }},
      // Endless bytes: a read to the end would never end.
      {"/dev/zero", "/dev/zero", [](const fs::path&) {}},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    std::string config = sampleFile("jxkvsx.cfg");
    config.replace(0, config.find("\r\n"), c.logPath);
    dir.write("jxkvsx.cfg", config);
    dir.write("BULLETIN.BBS", kOldReport);
    c.prepare(dir.path());
    const ProcessResult result = runProgram(dir.path());
    EXPECT_EQ(result.exitStatus, 0) << "case " << c.name;
    EXPECT_EQ(result.standardOutput, generalMessageText(75)) << "case " << c.name;
    EXPECT_EQ(result.standardError, "") << "case " << c.name;
    EXPECT_EQ(dir.read("BULLETIN.BBS"), kOldReport) << "case " << c.name;
  }
}

// Writes all of `bytes` to `fd`; false when the file system refuses.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

TEST(FaultProgram, GigabyteLogIsCountedInFlatMemory) {
  constexpr long long kGigabyte = 1LL << 30;
  constexpr long long kHole = 16LL << 20;
  TemporaryDirectory dir;
  writeSample(dir, "BULLETIN.BBS");
  // The sample log, then its lines again and again past a gigabyte, then a hole of NULs and one
  // last line. The NULs are dropped from the line they start, so the hole and the last line are
  // one short line; the count pass reads it all, the scan only the sample's first 301 lines.
  const std::string sample = sampleFile("activity.log");
  std::string block;
  while (block.size() < (1u << 20)) block += sample;
  {
    const int fd = ::open((dir.path() / "activity.log").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(writeAll(fd, sample));
    for (long long written = 0; written < kGigabyte;
         written += static_cast<long long>(block.size())) {
      ASSERT_TRUE(writeAll(fd, block));
    }
    ASSERT_GE(::lseek(fd, kHole, SEEK_CUR), 0);
    ASSERT_TRUE(writeAll(fd, "after the hole\r\n"));
    ASSERT_EQ(::close(fd), 0);
  }
  ASSERT_GT(fs::file_size(dir.path() / "activity.log"),
            static_cast<std::uintmax_t>(kGigabyte + kHole));
  const ProcessResult result = runProgram(dir.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(withoutDateAndTime(dir.read("BULLETIN.BBS")), sampleReport());
  // The log passes through one read buffer; nothing of it is kept. The same run over the sample
  // log alone is the measure of flat (a sanitizer build needs more memory for either).
  TemporaryDirectory small;
  writeSample(small, "BULLETIN.BBS");
  const ProcessResult baseline = runProgram(small.path());
  ASSERT_EQ(withoutDateAndTime(small.read("BULLETIN.BBS")), sampleReport());
  EXPECT_GT(baseline.peakMemoryKiB, 0);
  EXPECT_LT(result.peakMemoryKiB, baseline.peakMemoryKiB + 4L * 1024)
      << "peak resident memory in KiB, of a run over the sample log alone "
      << baseline.peakMemoryKiB;
  ::testing::Test::RecordProperty("peakMemoryKiB", std::to_string(result.peakMemoryKiB));
  ::testing::Test::RecordProperty("baselinePeakMemoryKiB", std::to_string(baseline.peakMemoryKiB));
  fs::remove(dir.path() / "activity.log");
}

// The events of a directory, as inotify tells them.
class DirectoryEvents {
 public:
  explicit DirectoryEvents(const fs::path& directory)
      : watch_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (watch_ >= 0) ::inotify_add_watch(watch_, directory.c_str(), IN_CLOSE_NOWRITE | IN_OPEN);
  }
  ~DirectoryEvents() {
    if (watch_ >= 0) ::close(watch_);
  }
  DirectoryEvents(const DirectoryEvents&) = delete;
  DirectoryEvents& operator=(const DirectoryEvents&) = delete;

  bool watching() const { return watch_ >= 0; }

  // Takes the events up to the first of `mask` on `name`, waiting at most `milliseconds` for
  // more; true when it came. The events after it stay for the next call.
  bool await(std::uint32_t mask, const std::string& name, int milliseconds) {
    for (;;) {
      while (!events_.empty()) {
        const auto [eventMask, eventName] = events_.front();
        events_.pop_front();
        if ((eventMask & mask) != 0 && eventName == name) return true;
      }
      pollfd entry{watch_, POLLIN, 0};
      if (::poll(&entry, 1, milliseconds) <= 0) return false;
      alignas(inotify_event) char buffer[4096];
      const ssize_t size = ::read(watch_, buffer, sizeof buffer);
      if (size <= 0) return false;
      for (ssize_t at = 0; at < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        events_.emplace_back(event->mask, event->len > 0 ? event->name : "");
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int watch_;
  std::deque<std::pair<std::uint32_t, std::string>> events_;
};

// An editor saves the configuration again while the welcome screen pauses: a new file of the
// same bytes takes its name. The report path names the configuration, so the report must not
// replace the new file either.
TEST(FaultProgram, AConfigurationSavedAgainDuringThePauseIsNotReplaced) {
  const std::string config = sampleConfigurationWithReport("JXKVSX.CFG");
  // The save must come before the count pass opens the log; should the pause be over first (a
  // host far too busy), the run is tried again.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    TemporaryDirectory dir;
    dir.write("jxkvsx.cfg", config);
    dir.write("activity.log", sampleFile("activity.log"));
    DirectoryEvents events(dir.path());
    ASSERT_TRUE(events.watching());
    bool saved = false;
    bool inTime = false;
    ino_t savedInode = 0;
    ProcessOptions options;
    // The pause lasts its two to three seconds.
    options.hostClock = true;
    options.whileRunning = [&] {
      if (!events.await(IN_CLOSE_NOWRITE, "jxkvsx.cfg", 20000)) return;
      const fs::path copy = dir.path() / "jxkvsx.cfg.new";
      std::ofstream(copy, std::ios::binary) << config;
      struct stat st {};
      if (::stat(copy.c_str(), &st) == 0) savedInode = st.st_ino;
      saved = ::rename(copy.c_str(), (dir.path() / "jxkvsx.cfg").c_str()) == 0;
      // The log not opened yet: the save came while the run was still before the count.
      inTime = !events.await(IN_OPEN, "activity.log", 0);
    };
    const ProcessResult result = runProgram(dir.path(), options);
    ASSERT_TRUE(saved) << "the configuration was never read and closed";
    if (!inTime && attempt < 3) continue;
    ASSERT_TRUE(inTime) << "the welcome pause was over before the configuration was saved again";
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, generalMessageText(75));
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(dir.read("jxkvsx.cfg"), config);
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "jxkvsx.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, savedInode) << "the saved file is the one in place";
    EXPECT_EQ(dir.read("activity.log"), sampleFile("activity.log"));
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"activity.log", "jxkvsx.cfg"}));
    break;
  }
}

// A log whose scanned lines hold one normal logoff and no logon: error 11 in the report.
const char* const kLogWithoutLogons = "a\r\nb\r\nuser signed off normally\r\nx\r\n";

// The report of that log: the sample's header, an empty line, the two logon rows and the row of
// the normal logoffs up to its figure over a logon total of 0.
std::string cutReportWithoutLogons() {
  return testing::firstLines(sampleReport(), 8) + "\r\n" + "@0F@  Remote logons            " +
         " 0 \r\n" + "  Local Logons             " + " 0 \r\n" + "  Normal logoffs           " +
         " 1 " + "      (";
}

// Standard output refuses every write (a closed pipe, a full disk): the messages it cannot take
// go to standard error instead, so that none is lost without a trace.
TEST(FaultProgram, StandardOutputThatRefusesWrites) {
  enum class Report { whole, cut, none };
  struct Case {
    const char* name;
    std::string config;
    std::string log;
    Report report;
    std::string standardError;
  };
  const std::string sampleLog = sampleFile("activity.log");
  const Case cases[] = {
      {"a whole report", sampleConfigurationWithReport("BULLETIN.BBS"), sampleLog, Report::whole,
       ""},
      {"the trap's message, the report cut by a zero total",
       sampleConfigurationWithReport("BULLETIN.BBS"), kLogWithoutLogons, Report::cut,
       generalMessageText(11)},
      {"the trap's message, no report", sampleConfigurationWithReport("NODIR\\BULLETIN.BBS"),
       sampleLog, Report::none, generalMessageText(76)},
      {"the not-enough-data screen", "ACTIVITY.LOG\r\nBULLETIN.BBS\r\nGames\r\n", sampleLog,
       Report::none, std::string(testing::kNotEnoughDataText)},
  };
  for (const ProgramOutput output : {ProgramOutput::brokenPipe, ProgramOutput::fullDisk})
    for (const Case& c : cases) {
      TemporaryDirectory dir;
      dir.write("jxkvsx.cfg", c.config);
      dir.write("activity.log", c.log);
      ProcessOptions options;
      options.output = output;
      const ProcessResult result = runProgram(dir.path(), options);
      EXPECT_EQ(result.exitStatus, 0) << "case " << c.name << ": not ended by SIGPIPE";
      EXPECT_EQ(result.standardError, c.standardError) << "case " << c.name;
      EXPECT_EQ(dir.read("activity.log"), c.log) << "case " << c.name;
      const std::string report = dir.read("BULLETIN.BBS");
      switch (c.report) {
        case Report::whole:
          EXPECT_EQ(withoutDateAndTime(report), sampleReport()) << "case " << c.name;
          break;
        case Report::cut:
          EXPECT_EQ(withoutDateAndTime(report), cutReportWithoutLogons()) << "case " << c.name;
          break;
        case Report::none:
          EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"activity.log", "jxkvsx.cfg"}))
              << "case " << c.name;
          break;
      }
    }
}

// With descriptor 1 closed, the first file the run opens would take its place, and the trap's
// message would land in the report open at the time. One run on the host's clock, since
// libfaketime would take descriptor 1 itself: it waits out the welcome screen's pause.
TEST(FaultProgram, ClosedStandardOutputTakesNothingOfTheReport) {
  TemporaryDirectory dir;
  dir.write("jxkvsx.cfg", sampleConfigurationWithReport("BULLETIN.BBS"));
  dir.write("activity.log", kLogWithoutLogons);
  ProcessOptions options;
  options.output = ProgramOutput::closed;
  options.hostClock = true;
  const ProcessResult result = runProgram(dir.path(), options);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "");
  // The trap's message, which standard output was not there to take.
  EXPECT_EQ(result.standardError, generalMessageText(11));
  EXPECT_EQ(dir.read("activity.log"), kLogWithoutLogons);
  EXPECT_EQ(withoutDateAndTime(dir.read("BULLETIN.BBS")), cutReportWithoutLogons());
}

}  // namespace
}  // namespace jxkvsx
