/*
 * Moves the fake clock, keeps an in-memory host file system and starts whole analyzer runs on
 * faked seams. A path from the program is made absolute, then the hooks for that call run, then an
 * injected failure may answer, and only then is the node table looked at, so a hook can change
 * what its own call finds. An open handle holds a copy of the node that shares its bytes with the
 * table: writes show at once, while a file removed or replaced meanwhile keeps its old bytes for
 * the handle. Handles refer back to the file system, which must outlive them.
 */
#include "testing/fakes.h"

#include "console/text_console.h"

namespace jxkvsx::testing {

// Turns the time of day into hundredths and splits the sum again from the small end. One hundredth
// after 23:59:59.99 on 31 December gives 8,640,000, a full day, which leaves midnight on 1 January
// of the next year.
void FakeClock::advance(int hundredths) {
  long total = ((reading_.hour * 60L + reading_.minute) * 60 + reading_.second) * 100 +
               reading_.hundredths + hundredths;
  constexpr long kDay = 86400L * 100;
  while (total >= kDay) {
    total -= kDay;
    if (++reading_.day > 31) {
      reading_.day = 1;
      if (++reading_.month > 12) {
        reading_.month = 1;
        ++reading_.year;
      }
    }
  }
  reading_.hundredths = static_cast<int>(total % 100);
  total /= 100;
  reading_.second = static_cast<int>(total % 60);
  total /= 60;
  reading_.minute = static_cast<int>(total % 60);
  reading_.hour = static_cast<int>(total / 60);
}

}  // namespace jxkvsx::testing

namespace jxkvsx::testing {
namespace {

// Takes an absolute path: "/bbs/log" gives "/bbs", and "/bbs" gives "/". A path without a slash
// would come back whole, and addDirectory, which climbs by this function, would never reach "/".
std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Each handle has its own offset and call count, so two handles on one file read independently.
class MemoryReadHandle : public ReadHandle {
 public:
  // The log entry is built from the member path_, since the parameter has been moved from by then;
  // path_ must stay declared before logged_.
  MemoryReadHandle(MemoryFileSystem& fs, std::string path, MemoryFileSystem::Node node)
      : fs_(fs), path_(std::move(path)), logged_("read " + path_), node_(std::move(node)) {}
  FileStatus status() const override { return {node_.kind, {1, node_.inode}, node_.mode}; }
  std::int64_t read(char* buffer, std::size_t size) override {
    fs_.runHooks(path_, MemoryFileSystem::Operation::read);
    if (fs_.onRead) fs_.onRead(path_, calls_);
    // Counted even when the call then fails; the offset stays, so the next successful read starts
    // at the same byte.
    const int call = calls_++;
    fs_.log.push_back(logged_);
    if (const auto error = fs_.injected(path_, MemoryFileSystem::Operation::read)) {
      return failedWith(*error);
    }
    const std::string& bytes = *node_.bytes;
    // The size is taken anew at each call, because a hook may have cut the file below the offset;
    // that reads as its end.
    if (offset_ >= bytes.size()) return 0;
    std::size_t take = std::min(size, bytes.size() - offset_);
    // A piece of 0 is raised to 1, since a read that returns 0 means the end of the file.
    if (fs_.readPiece) take = std::min(take, std::max<std::size_t>(1, fs_.readPiece(call)));
    bytes.copy(buffer, take, offset_);
    offset_ += take;
    return static_cast<std::int64_t>(take);
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  // The log's entry for a read, made once: a long file read in small pieces logs thousands.
  std::string logged_;
  MemoryFileSystem::Node node_;
  std::size_t offset_ = 0;
  int calls_ = 0;
};

class MemoryWriteHandle : public WriteHandle {
 public:
  MemoryWriteHandle(MemoryFileSystem& fs, std::string path, MemoryFileSystem::Node node)
      : fs_(fs), path_(std::move(path)), node_(std::move(node)) {}
  FileStatus status() const override { return {node_.kind, {1, node_.inode}, node_.mode}; }
  HostError truncate() override {
    fs_.runHooks(path_, MemoryFileSystem::Operation::truncate);
    fs_.log.push_back("truncate " + path_);
    if (const auto error = fs_.injected(path_, MemoryFileSystem::Operation::truncate)) {
      return *error;
    }
    // Empties the string that links and other open handles share, so they see the file empty too.
    node_.bytes->clear();
    return HostError::none;
  }
  // Appends at the current end of the file, whichever handle wrote last; opening alone removes
  // nothing, so old bytes stay until truncate().
  std::int64_t write(const char* bytes, std::size_t size) override {
    fs_.runHooks(path_, MemoryFileSystem::Operation::write);
    fs_.log.push_back("write " + path_ + " " + std::to_string(size));
    const auto error = fs_.injected(path_, MemoryFileSystem::Operation::write);
    if (error && *error != HostError::none) return failedWith(*error);
    // An injected HostError::none lands here as a short write: 512 bytes asked for store 256, and
    // 1 stores 0.
    const std::size_t take = error ? size / 2 : size;
    // A node of another kind, such as a fifo, accepts the bytes and keeps none.
    if (node_.kind == FileKind::regular) node_.bytes->append(bytes, take);
    return static_cast<std::int64_t>(take);
  }
  HostError close() override {
    fs_.runHooks(path_, MemoryFileSystem::Operation::close);
    fs_.log.push_back("close " + path_);
    return fs_.injected(path_, MemoryFileSystem::Operation::close).value_or(HostError::none);
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  MemoryFileSystem::Node node_;
};

// Resolves by text alone, name by name. With "/bbs" as working directory, "../x/./y" becomes
// "/x/y", and an empty path gives "/bbs" itself.
std::string MemoryFileSystem::absolute(const std::string& path) const {
  std::vector<std::string> names;
  std::string whole = path.empty() || path.front() != '/' ? cwd_ + "/" + path : path;
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    const std::string name = whole.substr(start, end - start);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& name : names) result += "/" + name;
  return result.empty() ? "/" : result;
}

MemoryFileSystem::MemoryFileSystem() {
  addDirectory("/");
}

// A number set by reuseInode serves once, and 0 means none is set. Missing parent directories are
// added before a file, so one of them would use the number up.
std::uint64_t MemoryFileSystem::takeInode() {
  const std::uint64_t reused = reusedInode_;
  reusedInode_ = 0;
  return reused != 0 ? reused : nextInode_++;
}

// Parents that are missing get the default mode; `mode` is for the last directory only. A node
// already at `path` stays as it is, whatever its kind.
void MemoryFileSystem::addDirectory(const std::string& path, std::uint32_t mode) {
  if (path != "/") {
    const std::string parent = parentOf(path);
    if (!exists(parent)) addDirectory(parent);
  }
  if (exists(path)) return;
  Node node;
  node.kind = FileKind::directory;
  node.mode = mode;
  node.inode = takeInode();
  nodes_[path] = node;
}

void MemoryFileSystem::addFile(const std::string& path, std::string bytes, std::uint32_t mode) {
  addDirectory(parentOf(path));
  // A fresh node with bytes of its own: replacing a file changes its inode and leaves links and
  // open handles with the old bytes.
  Node node;
  node.mode = mode;
  node.inode = takeInode();
  *node.bytes = std::move(bytes);
  nodes_[path] = node;
}

void MemoryFileSystem::addNode(const std::string& path, FileKind kind, std::uint32_t mode) {
  addDirectory(parentOf(path));
  Node node;
  node.kind = kind;
  node.mode = mode;
  node.inode = takeInode();
  nodes_[path] = node;
}

void MemoryFileSystem::addLink(const std::string& path, const std::string& target) {
  addDirectory(parentOf(path));
  // Copies the node with its inode and its pointer to the bytes, so a write through one name shows
  // under both. A missing target throws std::out_of_range.
  nodes_[path] = nodes_.at(target);
}

void MemoryFileSystem::remove(const std::string& path) {
  nodes_.erase(path);
}

std::string MemoryFileSystem::contents(const std::string& path) const {
  return std::string(view(path));
}

std::string_view MemoryFileSystem::view(const std::string& path) const {
  const auto found = nodes_.find(path);
  return found == nodes_.end() ? std::string_view() : std::string_view(*found->second.bytes);
}

void MemoryFileSystem::failOn(const std::string& path, Operation operation, HostError hostError,
                              int afterCalls) {
  failures_.push_back({path, operation, hostError, afterCalls});
}

// Counts as it looks, so each operation must ask exactly once. With afterCalls 2, two calls pass
// and the third and later ones fail. The first failure that is due answers, and entries behind it
// do not count that call.
std::optional<HostError> MemoryFileSystem::injected(const std::string& path, Operation operation) {
  for (Failure& failure : failures_) {
    if (failure.path != path || failure.operation != operation) continue;
    if (failure.calls++ >= failure.afterCalls) return failure.hostError;
  }
  return std::nullopt;
}

void MemoryFileSystem::beforeCall(const std::string& path, Operation operation, int call,
                                  std::function<void()> action) {
  hooks_.push_back({path, operation, call, std::move(action)});
}

void MemoryFileSystem::runHooks(const std::string& path, Operation operation) {
  // By index, and each action taken out first: an action may add hooks of its own.
  for (std::size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].path != path || hooks_[i].operation != operation) continue;
    // Equal just once, so each hook runs a single time; the count moves on before the action, and
    // one that throws is not run again.
    if (hooks_[i].calls++ != hooks_[i].call) continue;
    // Adding a hook can make the vector move its elements, which would destroy the function while
    // it runs; the copy survives that.
    const std::function<void()> action = hooks_[i].action;
    action();
  }
}

HostError MemoryFileSystem::status(const std::string& given, FileStatus& out) {
  const std::string path = absolute(given);
  runHooks(path, Operation::status);
  if (const auto error = injected(path, Operation::status)) return *error;
  const auto found = nodes_.find(path);
  if (found == nodes_.end()) {
    // With a file at "/a", "/a/b" is notDirectory; where "/a" is missing too, it is notFound.
    return exists(parentOf(path)) && nodes_.at(parentOf(path)).kind != FileKind::directory
               ? HostError::notDirectory
               : HostError::notFound;
  }
  out = {found->second.kind, {1, found->second.inode}, found->second.mode};
  return HostError::none;
}

HostError MemoryFileSystem::listDirectory(const std::string& given,
                                          std::vector<std::string>& names) {
  const std::string path = absolute(given);
  runHooks(path, Operation::list);
  if (const auto error = injected(path, Operation::list)) return *error;
  const auto found = nodes_.find(path);
  if (found == nodes_.end()) return HostError::notFound;
  if (found->second.kind != FileKind::directory) return HostError::notDirectory;
  names.clear();
  const std::string prefix = path == "/" ? "/" : path + "/";
  for (const auto& [name, node] : nodes_) {
    // Keeps direct children only: for "/bbs", "/bbs/a" gives "a", while "/bbs/a/b" has a further
    // slash and "/bbsx" lacks the prefix. The size test keeps "/" from listing itself.
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        name.find('/', prefix.size()) == std::string::npos) {
      names.push_back(name.substr(prefix.size()));
    }
  }
  if (arrangeListing) arrangeListing(names);
  return HostError::none;
}

HostError MemoryFileSystem::openRead(const std::string& given, std::unique_ptr<ReadHandle>& out) {
  const std::string path = absolute(given);
  runHooks(path, Operation::openRead);
  // Logged before the failure is looked up, so the log also shows opens that failed.
  log.push_back("openRead " + path);
  if (const auto error = injected(path, Operation::openRead)) return *error;
  const auto found = nodes_.find(path);
  if (found == nodes_.end()) return HostError::notFound;
  out = std::make_unique<MemoryReadHandle>(*this, path, found->second);
  return HostError::none;
}

HostError MemoryFileSystem::openWrite(const std::string& given, bool create,
                                      std::unique_ptr<WriteHandle>& out) {
  const std::string path = absolute(given);
  runHooks(path, Operation::openWrite);
  log.push_back("openWrite " + path);
  if (const auto error = injected(path, Operation::openWrite)) return *error;
  auto found = nodes_.find(path);
  // A file is created only where nothing is, as the real twins create it.
  if (found != nodes_.end() && create) return HostError::alreadyExists;
  if (found == nodes_.end()) {
    if (!create) return HostError::notFound;
    // Checked here because addFile would create the missing directories itself instead of failing.
    const auto parent = nodes_.find(parentOf(path));
    if (parent == nodes_.end()) return HostError::notFound;
    if (parent->second.kind != FileKind::directory) return HostError::notDirectory;
    addFile(path, "");
    found = nodes_.find(path);
  }
  if (found->second.kind == FileKind::directory) return HostError::isDirectory;
  out = std::make_unique<MemoryWriteHandle>(*this, path, found->second);
  return HostError::none;
}

}  // namespace jxkvsx::testing

namespace jxkvsx::testing {

DriveTable fakeDrives() {
  return oneDrive('C', "/");
}

DriveTable fakeDrives(std::span<const DriveMapping> mappings, FileSystem& files) {
  return driveTableFrom(mappings, fakeDrives(), [&files](const std::string& directory) {
    // A relative directory is refused before the file system is asked, which would resolve it
    // against the working directory.
    return directory.front() == '/' && isDirectoryOn(files, directory);
  });
}

FakePlatform::FakePlatform() {
  files.addDirectory("/bbs");
  files.setWorkingDirectory("/bbs");
}

WholeRun FakePlatform::run() {
  return run(headless);
}

// Only the console and the state are new for each run: a second run on the same platform finds the
// files, the clock and the records as the first left them.
WholeRun FakePlatform::run(Display& display) {
  Platform seams{files, display, keyboard, clock, speaker, errors, drives};
  seams.interruptions = interruptions.get();
  seams.screenAfterTheRun = screenAfterTheRun;
  TextConsole console(display);
  RunState state;
  // A braced list is evaluated in order: the pages are taken after the run.
  return WholeRun{runAnalyzer(seams, console, state), state, console.page(0), console.page(1)};
}

}  // namespace jxkvsx::testing
