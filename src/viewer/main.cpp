// jxkvsx-view: reads the command line and the environment, then shows the file as it reads it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_colours.h"
#include "viewer/display_file.h"
#include "viewer/display_stream.h"
#include "viewer/viewer_command.h"

namespace {

constexpr std::string_view kProgram = "jxkvsx-view";

void complain(const std::string& message) {
  std::cerr << kProgram << ": " << message << '\n';
}

// The file named on the command line, or standard input, read with read(); only a regular file
// can be read again, from any offset.
class FileSource final : public jxkvsx::DisplaySource {
 public:
  explicit FileSource(int fd) : fd_(fd) {
    struct stat status {};
    regular_ = ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
  }
  std::int64_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t count = ::read(fd_, buffer, size);
      if (count >= 0) return count;
      if (errno != EINTR) return -errno;
    }
  }
  bool restartAt(std::uint64_t offset) override {
    return regular_ && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
  }

 private:
  int fd_;
  bool regular_ = false;
};

// Standard output; remembers the errno of a failed write.
class StandardOutput final : public jxkvsx::ByteWriter {
 public:
  bool write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : EIO;
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  int error = 0;
};

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int show(const jxkvsx::ViewerCommand& command) {
  const std::string shownPath =
      command.path == "-" ? "standard input" : jxkvsx::printableText(command.path);
  const int fd =
      command.path == "-" ? STDIN_FILENO : ::open(command.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    complain(shownPath + ": " + std::strerror(errno));
    return 1;
  }
  FileSource source(fd);
  StandardOutput out;
  std::unique_ptr<jxkvsx::RowRenderer> renderer;
  if (command.action == jxkvsx::ViewerCommand::Action::html) {
    renderer = std::make_unique<jxkvsx::HtmlRenderer>(
        out, command.path == "-" ? "stdin" : baseName(command.path));
  } else if (::isatty(STDOUT_FILENO)) {
    const char* colorterm = std::getenv("COLORTERM");
    renderer = std::make_unique<jxkvsx::TerminalRenderer>(
        out, jxkvsx::colourModeFor(colorterm ? std::optional<std::string_view>(colorterm)
                                             : std::nullopt));
  } else {
    renderer = std::make_unique<jxkvsx::PlainTextRenderer>(out);
  }
  const jxkvsx::ShowResult result = jxkvsx::showDisplayFile(source, *renderer);
  if (fd != STDIN_FILENO) ::close(fd);
  using Outcome = jxkvsx::ShowResult::Outcome;
  switch (result.outcome) {
    case Outcome::shown:
      return 0;
    case Outcome::readFailed:
      complain(shownPath + ": " + std::strerror(result.error != 0 ? result.error : EIO));
      return 1;
    case Outcome::tooMuchToHold:
      complain(shownPath + ": cannot be read twice, and more than " +
               std::to_string(jxkvsx::kHoldLimit >> 20) +
               " MiB follow its start or last @CLS@; give it as a regular file");
      return 1;
    case Outcome::writeFailed:
      complain(std::string("standard output: ") + std::strerror(out.error));
      return 1;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const jxkvsx::ViewerCommand command = jxkvsx::parseViewerArguments(arguments);
    using Action = jxkvsx::ViewerCommand::Action;
    switch (command.action) {
      case Action::help:
        std::cout << jxkvsx::viewerUsage();
        return std::cout.flush() ? 0 : 1;
      case Action::version:
        std::cout << kProgram << ' ' << JXKVSX_VERSION << '\n';
        return std::cout.flush() ? 0 : 1;
      case Action::usageError:
        complain(command.error);
        std::cerr << "Try '" << kProgram << " --help' for more information.\n";
        return 2;
      case Action::show:
      case Action::html:
        return show(command);
    }
  } catch (const std::bad_alloc&) {
    // Written as it stands: making a message could need memory too.
    constexpr std::string_view kOutOfMemory = "jxkvsx-view: out of memory\n";
    [[maybe_unused]] const ssize_t ignored =
        ::write(STDERR_FILENO, kOutOfMemory.data(), kOutOfMemory.size());
    return 1;
  }
  return 1;
}
