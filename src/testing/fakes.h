#pragma once

// Fakes of the operating system's seams, for driving whole runs in one process.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/byte_sink.h"
#include "console/clock.h"
#include "console/display.h"
#include "console/headless_display.h"
#include "console/keyboard.h"
#include "console/page.h"
#include "console/speaker.h"
#include "driver/analyzer.h"
#include "files/drive_table.h"
#include "files/file_system.h"

namespace jxkvsx::testing {

// Where a fake clock starts unless told: the sample data's time.
inline constexpr ClockReading kFakeClockStart{2001, 1, 5, 9, 7, 3, 0};

// A clock that advances by `stepHundredths` every time it is read, and by the time slept.
class FakeClock : public Clock {
 public:
  explicit FakeClock(ClockReading start = kFakeClockStart, int stepHundredths = 1)
      : reading_(start), step_(stepHundredths) {}
  ClockReading now() override {
    if (beforeRead) beforeRead(reads);
    if (readLimit != 0 && reads >= readLimit) {
      throw std::runtime_error("the clock was read " + std::to_string(reads) + " times");
    }
    ClockReading r = reading_;
    advance(step_);
    ++reads;
    return r;
  }
  void sleepMilliseconds(int milliseconds) override {
    sleptMilliseconds += milliseconds;
    advance(milliseconds / 10);
  }
  // Moves the clock on; past midnight the day changes (months of 31 days, enough for tests).
  void advance(int hundredths);
  ClockReading peek() const { return reading_; }

  int reads = 0;
  long sleptMilliseconds = 0;
  // Run before each reading with the number taken so far: to set the clock back, say.
  std::function<void(int reads)> beforeRead;
  // A reading past this many throws std::runtime_error, so that a wait that never ends fails
  // the test instead of hanging it; 0 for no limit.
  int readLimit = 0;

 private:
  ClockReading reading_;
  int step_;
};

// Keys given in advance; after them, either nothing ever comes or the input has ended.
class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(std::deque<std::string> keys = {}, bool endsAfterKeys = false)
      : keys_(std::move(keys)), endsAfterKeys_(endsAfterKeys) {}
  std::string pollKey() override {
    ++polls;
    if (keys_.empty()) return "";
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool inputEnded() override { return keys_.empty() && endsAfterKeys_; }
  void waitForKey(int /*milliseconds*/) override { ++waits; }
  void endKeyWait() override { ++waitsEnded; }
  bool typedAtTheScreen() const override { return typed; }

  // The keys come from the terminal (not from a pipe or a file).
  bool typed = true;
  int polls = 0;
  int waits = 0;
  int waitsEnded = 0;

 private:
  std::deque<std::string> keys_;
  bool endsAfterKeys_;
};

class RecordingSpeaker : public Speaker {
 public:
  void startTone(int hertz, int milliseconds) override {
    events.push_back("tone " + std::to_string(hertz) + " " + std::to_string(milliseconds));
  }
  void stopTone() override { events.push_back("stop"); }
  std::vector<std::string> events;
};

// A display that keeps nothing of its own: the console's page model is what tests look at.
// It records what reached the start page, can lack the second page, and can be one whose pages
// nobody sees (a batch run).
class MemoryDisplay : public Display {
 public:
  explicit MemoryDisplay(bool hasRunPage = true, bool runPageSeen = true)
      : hasRunPage_(hasRunPage), runPageSeen_(runPageSeen) {}
  bool hasRunPage() const override { return hasRunPage_; }
  bool runPageSeen() const override { return runPageSeen_; }
  int shownColumns() const override { return columns; }
  void showPage(int page, const Page&) override {
    events.push_back("show " + std::to_string(page));
  }
  void runPageChanged(const Page&) override { ++runPageChanges; }
  void startPageText(std::string_view text, Colours, bool) override { startText.append(text); }
  void startPageLineEnd(Colours, bool) override { startText.push_back('\n'); }
  void end() override { events.push_back("end"); }

  std::vector<std::string> events;
  std::string startText;
  int runPageChanges = 0;
  // How many columns the screen shows.
  int columns = kColumns;

 private:
  bool hasRunPage_;
  bool runPageSeen_;
};

// An in-memory host file system of directories and files. The paths the program gives may be
// relative to the working directory; everything else here (adding files, failures, the log,
// the hook) speaks of absolute paths. Failures can be injected per path and operation.
class MemoryFileSystem : public FileSystem {
 public:
  enum class Operation { status, list, openRead, openWrite, read, write, truncate, close };

  struct Node {
    FileKind kind = FileKind::regular;
    std::uint32_t mode = 0644;
    std::uint64_t inode = 0;
    std::shared_ptr<std::string> bytes = std::make_shared<std::string>();
  };

  MemoryFileSystem();

  // Adds directories up to and including `path`.
  void addDirectory(const std::string& path, std::uint32_t mode = 0755);
  // Adds (or replaces) a file with its bytes; creates the directories above it.
  void addFile(const std::string& path, std::string bytes, std::uint32_t mode = 0644);
  // Adds a node of another kind (fifo, device...).
  void addNode(const std::string& path, FileKind kind, std::uint32_t mode = 0644);
  // A second name for the same node.
  void addLink(const std::string& path, const std::string& target);
  void remove(const std::string& path);
  // The next node added gets `inode`, as a host that hands a deleted file's number to a new one.
  void reuseInode(std::uint64_t inode) { reusedInode_ = inode; }
  void setWorkingDirectory(const std::string& path) { cwd_ = path; }
  // Puts the names listDirectory returns in an order of the host's own; they come sorted when
  // this is not set.
  std::function<void(std::vector<std::string>& names)> arrangeListing;

  bool exists(const std::string& path) const { return nodes_.count(path) != 0; }
  // The bytes of a file; fails the test's expectations when missing (returns "").
  std::string contents(const std::string& path) const;
  // The same bytes without a copy, valid until the file changes or goes.
  std::string_view view(const std::string& path) const;
  std::string& mutableContents(const std::string& path) { return *nodes_.at(path).bytes; }

  // From the `afterCalls`-th call on (0 = the first), `operation` on `path` fails with
  // `hostError`. For write, HostError::none means a short write of half the bytes.
  void failOn(const std::string& path, Operation operation, HostError hostError,
              int afterCalls = 0);
  // A hook run at each read call on `path`, e.g. to shrink the file between passes.
  std::function<void(const std::string& path, int readCall)> onRead;
  // When set, the most bytes (at least 1) that read call `readCall` (from 0, per open file)
  // returns: the file comes in pieces, as from a pipe or a slow disk.
  std::function<std::size_t(int readCall)> readPiece;
  // Runs `action` just before the `call`-th call (0 = the first) of `operation` on `path`, before
  // the call looks at anything: it may replace or remove files, or throw (std::bad_alloc, as
  // when memory runs out there).
  void beforeCall(const std::string& path, Operation operation, int call,
                  std::function<void()> action);

  // Operations seen, as "openRead /x", "write /x 512", ... in order.
  std::vector<std::string> log;

  // The absolute path that a path the program gives stands for; ".." at "/" stays there.
  std::string absolute(const std::string& path) const;

  HostError status(const std::string& path, FileStatus& out) override;
  HostError listDirectory(const std::string& path, std::vector<std::string>& names) override;
  HostError openRead(const std::string& path, std::unique_ptr<ReadHandle>& out) override;
  HostError openWrite(const std::string& path, bool create,
                      std::unique_ptr<WriteHandle>& out) override;

  // Used by the handles: the failure injected for this call, if any.
  std::optional<HostError> injected(const std::string& path, Operation operation);
  void runHooks(const std::string& path, Operation operation);

 private:
  struct Failure {
    std::string path;
    Operation operation;
    HostError hostError;
    int afterCalls;
    int calls = 0;
  };
  std::map<std::string, Node> nodes_;
  std::vector<Failure> failures_;
  struct Hook {
    std::string path;
    Operation operation;
    int call;
    std::function<void()> action;
    int calls = 0;
  };
  std::vector<Hook> hooks_;
  std::string cwd_ = "/";
  std::uint64_t nextInode_ = 100;
  std::uint64_t reusedInode_ = 0;
  std::uint64_t takeInode();

  friend class MemoryReadHandle;
  friend class MemoryWriteHandle;
};

// The drives of the fakes: C:, the current drive, is the in-memory file system's "/"; no other
// letter is a drive.
DriveTable fakeDrives();
// fakeDrives() with `mappings` put in as a POSIX host puts them: a mapping names a drive only
// when it starts with "/" and `files` has a directory there now.
DriveTable fakeDrives(std::span<const DriveMapping> mappings, FileSystem& files);

// How a whole run ended, with what tests look at besides: the run's state and the two pages as
// the console held them at the end.
struct WholeRun : RunOutcome {
  RunState state;
  Page startPage;
  Page runPage;
};

// The platform of a whole run, every seam faked: an in-memory file system whose working
// directory is /bbs, the headless display writing the operator's screen into `screen`, a
// keyboard whose input has ended, a clock at the sample data's time, a speaker that records,
// and standard error into `errors`. Tests change any part before a run and read them after.
struct FakePlatform {
  FakePlatform();
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  // One whole run on the headless display, or on `display` (which the test owns).
  WholeRun run();
  WholeRun run(Display& display);

  MemoryFileSystem files;
  StringSink screen;
  HeadlessDisplay headless{screen};
  ScriptedKeyboard keyboard{{}, true};
  FakeClock clock;
  RecordingSpeaker speaker;
  StringSink errors;
  // Handed to the run; none when null.
  std::unique_ptr<Interruptions> interruptions;
  // The run's drives: C: is "/" unless a test maps it elsewhere.
  DriveTable drives = fakeDrives();
  // The operator's screen stays after the run unless a test says it closes with it.
  ScreenAfterTheRun screenAfterTheRun = ScreenAfterTheRun::stays;
};

}  // namespace jxkvsx::testing
