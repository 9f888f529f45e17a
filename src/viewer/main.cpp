// jxkvsx-view: reads the command line, the file and the environment, then writes one rendering.

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/display_choice.h"
#ifdef _WIN32
#include "console/console_windows.h"
#else
#include "console/terminfo_posix.h"
#endif
#include "viewer/display_file.h"
#include "viewer/viewer_command.h"

namespace {

constexpr std::string_view kProgram = "jxkvsx-view";

void complain(const std::string& message) {
  std::cerr << kProgram << ": " << message << '\n';
}

// The whole file, or the errno that stopped the reading.
struct FileBytes {
  // Bytes read before a failure stay here, so the error has to be looked at first.
  std::string bytes;
  int error = 0;
};

#ifdef _WIN32

std::wstring wideOf(std::string_view utf8) {
  // UTF-8 never needs more UTF-16 units than it has bytes, so one call with a buffer of that size
  // is enough. A 2-byte letter fills one unit, and the resize drops the spare one.
  std::wstring wide(utf8.size(), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return wide;
}

std::string utf8Of(std::wstring_view wide) {
  // The first call only measures and the second writes. The length is passed in, so no terminator
  // is counted.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

// The arguments as the command line has them, in UTF-8 whatever the code page.
std::vector<std::string> commandArguments() {
  // Starting from 0 means that a failed split runs no loop and gives no arguments.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // Word 0 is the program's name. The array and its strings are one block, released by the single
  // LocalFree once the words are copied.
  for (int i = 1; i < count; ++i) arguments.push_back(utf8Of(wide[i]));
  LocalFree(wide);
  return arguments;
}

int openForReading(const std::string& path) {
  // Binary mode keeps each CR and does not take a Ctrl-Z byte for the end of the file.
  return _wopen(wideOf(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
ssize_t readSome(int fd, char* buffer, std::size_t size) {
  return _read(fd, buffer, static_cast<unsigned>(size));
}
ssize_t writeSome(std::string_view bytes) {
  return _write(STDOUT_FILENO, bytes.data(), static_cast<unsigned>(bytes.size()));
}
void closeFile(int fd) {
  _close(fd);
}
#else
std::vector<std::string> commandArguments(int argc, char** argv) {
  // With an argc of 0 there is no program name to skip, and starting at 1 would put the start past
  // the end.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int openForReading(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}
ssize_t readSome(int fd, char* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
ssize_t writeSome(std::string_view bytes) {
  return ::write(STDOUT_FILENO, bytes.data(), bytes.size());
}
void closeFile(int fd) {
  ::close(fd);
}
#endif

FileBytes readWholeFile(const std::string& path) {
  FileBytes result;
  // A dash means standard input, so a file of that name has to be given as "./-".
  const int fd = path == "-" ? STDIN_FILENO : openForReading(path);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = readSome(fd, buffer, sizeof buffer);
    if (n > 0) {
      result.bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // An interrupted read matches no branch and is tried again; another error ends the loop and
      // is kept.
      result.error = errno;
      break;
    }
  }
  // Standard input was not opened here, so it is left open. The error is already stored, so
  // closing can't change what is reported.
  if (fd != STDIN_FILENO) closeFile(fd);
  return result;
}

bool writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = writeSome(bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part: if 60 of 100 bytes go out, the next round offers the other 40. A
    // count of zero ends the loop as a failure, because trying again might never finish.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string baseName(const std::string& path) {
#ifdef _WIN32
  // The colon counts as a separator too, so "C:a.bbs" gives "a.bbs" just as "C:\dir\a.bbs" does.
  const std::size_t slash = path.find_last_of("/\\:");
#else
  const std::size_t slash = path.find_last_of('/');
#endif
  // A path without a separator is returned whole, and one that ends in a separator gives an empty
  // name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  // Ctrl-C gives the console back as it does to the analyzer.
  jxkvsx::installConsoleControlHandler();
  // The C library's descriptors in binary mode, so that no CR is added or taken away.
  _setmode(STDIN_FILENO, _O_BINARY);
  _setmode(STDOUT_FILENO, _O_BINARY);
  const std::vector<std::string> words = commandArguments();
#else
  const std::vector<std::string> words = commandArguments(argc, argv);
#endif
  // These views point into the strings of words, which must stay alive and unchanged while they
  // are used.
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  const jxkvsx::ViewerCommand command = jxkvsx::parseViewerArguments(arguments);
  using Action = jxkvsx::ViewerCommand::Action;
  switch (command.action) {
    case Action::help:
      std::cout << jxkvsx::viewerUsage();
      // The flush brings out a failed write before the status is chosen, so help sent to a full
      // disk ends with 1.
      return std::cout.flush() ? 0 : 1;
    case Action::version:
      std::cout << kProgram << ' ' << JXKVSX_VERSION << '\n';
      return std::cout.flush() ? 0 : 1;
    case Action::usageError:
      complain(command.error);
      std::cerr << "Try '" << kProgram << " --help' for more information.\n";
      // Status 2 is kept for a wrong command line; a failed read or write gives 1.
      return 2;
    case Action::show:
    case Action::html:
      break;
  }

  // The whole input is read before anything is written, so a failed read leaves standard output
  // empty.
  const FileBytes file = readWholeFile(command.path);
  if (file.error != 0) {
    complain(command.path + ": " + std::strerror(file.error));
    return 1;
  }
  const jxkvsx::DisplayScreen screen = jxkvsx::layOutDisplayFile(file.bytes);
  std::string output;
#ifdef _WIN32
  // A console that someone sees is set up as for the analyzer's run: virtual-terminal mode and
  // UTF-8, given back when main returns.
  std::optional<jxkvsx::WindowsConsole> console;
  if (command.action == Action::show && jxkvsx::consoleIsSeen(jxkvsx::consoleFactsOfTheProcess())) {
    console.emplace();
  }
  // False when no console was set up above, which sends the show action to plain text.
  const bool onTerminal = console && console->virtualTerminal();
#else
  // A pipe or a regular file is no terminal and gets plain text.
  const bool onTerminal = ::isatty(STDOUT_FILENO) == 1;
#endif
  // Tested before the terminal, so the page is the same wherever the output goes. Its title has
  // only the last part of the path, which keeps directory names out of the page.
  if (command.action == Action::html) {
    output = jxkvsx::renderHtml(screen, command.path == "-" ? "stdin" : baseName(command.path));
  } else if (onTerminal) {
#ifdef _WIN32
    // The console's built-in sequences in UTF-8, and COLORTERM, as for the analyzer's run.
    const jxkvsx::TerminalCodes codes = jxkvsx::chooseTerminalCodes(
        jxkvsx::kConsoleTerminalType, std::nullopt, std::getenv("COLORTERM"), true);
#else
    // The terminal is served as the analyzer's run is: its terminfo entry, COLORTERM, the locale.
    const char* term = std::getenv("TERM");
    // The locale may give no codeset, and that is passed on below as a null pointer.
    const std::optional<std::string> codeset = jxkvsx::localeCodeset();
    const jxkvsx::TerminalCodes codes = jxkvsx::chooseTerminalCodes(
        term, jxkvsx::readTerminfo(term, STDOUT_FILENO), std::getenv("COLORTERM"),
        jxkvsx::localeIsUtf8(codeset ? codeset->c_str() : nullptr, jxkvsx::localeName()));
#endif
    output = jxkvsx::renderTerminal(screen, codes);
  } else {
    output = jxkvsx::renderPlainText(screen);
  }
  // The rendering is complete in memory by now, so a failure here comes from the output alone.
  if (!writeAll(output)) {
    complain(std::string("standard output: ") + std::strerror(errno));
    return 1;
  }
  return 0;
}
