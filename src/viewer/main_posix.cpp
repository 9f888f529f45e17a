// jxkvsx-view: reads the command line and the environment, then shows the file as it reads it.

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#include "terminal/display_choice.h"
#ifdef _WIN32
#include "host/signals_windows.h"
#include "host/terminal_environment_windows.h"
#else
#include "host/terminal_environment_posix.h"
#endif
#include "viewer/display_stream.h"
#include "viewer/html_renderer.h"
#include "viewer/plain_text_renderer.h"
#include "viewer/terminal_renderer.h"
#include "viewer/viewer_command.h"

namespace {

constexpr std::string_view kProgram = "jxkvsx-view";

void complain(const std::string& message) {
  std::cerr << kProgram << ": " << message << '\n';
}

#ifdef _WIN32

std::wstring wideOf(std::string_view utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return wide;
}

std::string utf8Of(std::wstring_view wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

// The arguments as the command line has them, in UTF-8 whatever the code page.
std::vector<std::string> commandArguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8Of(wide[i]));
  LocalFree(wide);
  return arguments;
}

int openForReading(const std::string& path) {
  return _wopen(wideOf(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
ssize_t readSome(int fd, char* buffer, std::size_t size) {
  return _read(fd, buffer, static_cast<unsigned>(size));
}
ssize_t writeSome(std::string_view bytes, int fd = STDOUT_FILENO) {
  return _write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
}
void closeFile(int fd) {
  _close(fd);
}
bool isRegularFile(int fd) {
  struct _stat64 status {};
  return _fstat64(fd, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
}
bool seekFile(int fd, std::uint64_t offset) {
  return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0;
}
#else
std::vector<std::string> commandArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int openForReading(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}
ssize_t readSome(int fd, char* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
ssize_t writeSome(std::string_view bytes, int fd = STDOUT_FILENO) {
  return ::write(fd, bytes.data(), bytes.size());
}
void closeFile(int fd) {
  ::close(fd);
}
bool isRegularFile(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}
bool seekFile(int fd, std::uint64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}
#endif

// The file named on the command line, or standard input; only a regular file can be read again,
// from any offset. Remembers the errno of a failed read, for the message.
class FileSource final : public jxkvsx::ReadHandle {
 public:
  explicit FileSource(int fd) : fd_(fd), regular_(isRegularFile(fd)) {}
  jxkvsx::FileStatus status() const override {
    jxkvsx::FileStatus status;
    status.kind = regular_ ? jxkvsx::FileKind::regular : jxkvsx::FileKind::other;
    return status;
  }
  std::int64_t read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t count = readSome(fd_, buffer, size);
      if (count >= 0) return count;
      if (errno != EINTR) {
        // The message is made of the errno kept here; the error returned only says it failed.
        error = errno;
        return jxkvsx::failedWith(jxkvsx::HostError::ioError);
      }
    }
  }
  jxkvsx::HostError seekTo(std::uint64_t offset) override {
    return regular_ && seekFile(fd_, offset) ? jxkvsx::HostError::none : jxkvsx::HostError::other;
  }
  int error = 0;

 private:
  int fd_;
  bool regular_;
};

// Standard output; remembers the errno of a failed write, and writes nothing after it.
class StandardOutput final : public jxkvsx::ByteSink {
 public:
  void write(std::string_view bytes) override {
    while (error == 0 && !bytes.empty()) {
      const ssize_t n = writeSome(bytes);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : EIO;
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  bool failed() const override { return error != 0; }
  int error = 0;
};

std::string baseName(const std::string& path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\:");
#else
  const std::size_t slash = path.find_last_of('/');
#endif
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int show(const jxkvsx::ViewerCommand& command) {
  using Action = jxkvsx::ViewerCommand::Action;
  const std::string shownPath =
      command.path == "-" ? "standard input" : jxkvsx::printableText(command.path);
  const int fd = command.path == "-" ? STDIN_FILENO : openForReading(command.path);
  if (fd < 0) {
    complain(shownPath + ": " + std::strerror(errno));
    return 1;
  }
#ifdef _WIN32
  // A console that someone sees is set up as for the analyzer's run: virtual-terminal mode and
  // UTF-8, given back when this returns.
  std::optional<jxkvsx::TakenConsole> console;
  if (command.action == Action::show && jxkvsx::consoleIsSeen(jxkvsx::consoleFactsOfTheProcess())) {
    console.emplace();
  }
  const bool onTerminal = console && console->virtualTerminal();
#else
  const bool onTerminal = ::isatty(STDOUT_FILENO) == 1;
#endif
  StandardOutput out;
  std::unique_ptr<jxkvsx::RowRenderer> renderer;
  if (command.action == Action::html) {
    renderer = std::make_unique<jxkvsx::HtmlRenderer>(
        out, command.path == "-" ? "stdin" : baseName(command.path));
  } else if (onTerminal) {
#ifdef _WIN32
    // The console's built-in sequences in UTF-8, and COLORTERM, as for the analyzer's run.
    const jxkvsx::TerminalRendering rendering = jxkvsx::chooseTerminalRendering(
        jxkvsx::kConsoleTerminalType, std::nullopt, std::getenv("COLORTERM"), true);
#else
    // The terminal is served as the analyzer's run is: its terminfo entry, COLORTERM, the locale.
    const jxkvsx::TerminalRendering rendering =
        jxkvsx::displayChoiceFor(jxkvsx::readTerminalEnvironment(STDOUT_FILENO)).rendering;
#endif
    renderer = std::make_unique<jxkvsx::TerminalRenderer>(out, rendering);
  } else {
    renderer = std::make_unique<jxkvsx::PlainTextRenderer>(out);
  }
  FileSource source(fd);
  const jxkvsx::ShowResult result = jxkvsx::showDisplayFile(source, *renderer);
  if (fd != STDIN_FILENO) closeFile(fd);
  using Outcome = jxkvsx::ShowResult::Outcome;
  switch (result.outcome) {
    case Outcome::shown:
      return 0;
    case Outcome::readFailed:
      complain(shownPath + ": " + std::strerror(source.error != 0 ? source.error : EIO));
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
#ifdef _WIN32
    (void)argc;
    (void)argv;
    // Ctrl-C gives the console back as it does to the analyzer.
    jxkvsx::installSignalHandlers();
    // The C library's descriptors in binary mode, so that no CR is added or taken away.
    _setmode(STDIN_FILENO, _O_BINARY);
    _setmode(STDOUT_FILENO, _O_BINARY);
    const std::vector<std::string> words = commandArguments();
#else
    const std::vector<std::string> words = commandArguments(argc, argv);
#endif
    const std::vector<std::string_view> arguments(words.begin(), words.end());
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
    [[maybe_unused]] const auto ignored = writeSome(kOutOfMemory, STDERR_FILENO);
    return 1;
  }
  return 1;
}
