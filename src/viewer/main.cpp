// jxkvsx-view: reads the command line, the file and the environment, then writes one rendering.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/display_choice.h"
#include "console/terminfo_posix.h"
#include "viewer/display_file.h"
#include "viewer/viewer_command.h"

namespace {

constexpr std::string_view kProgram = "jxkvsx-view";

void complain(const std::string& message) {
  std::cerr << kProgram << ": " << message << '\n';
}

// The whole file, or the errno that stopped the reading.
struct FileBytes {
  std::string bytes;
  int error = 0;
};

FileBytes readWholeFile(const std::string& path) {
  FileBytes result;
  const int fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      result.bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      result.error = errno;
      break;
    }
  }
  if (fd != STDIN_FILENO) ::close(fd);
  return result;
}

bool writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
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
      break;
  }

  const FileBytes file = readWholeFile(command.path);
  if (file.error != 0) {
    complain(command.path + ": " + std::strerror(file.error));
    return 1;
  }
  const jxkvsx::DisplayScreen screen = jxkvsx::layOutDisplayFile(file.bytes);
  std::string output;
  if (command.action == Action::html) {
    output = jxkvsx::renderHtml(screen, command.path == "-" ? "stdin" : baseName(command.path));
  } else if (::isatty(STDOUT_FILENO)) {
    // The terminal is served as the analyzer's run is: its terminfo entry, COLORTERM, the locale.
    const char* term = std::getenv("TERM");
    const std::optional<std::string> codeset = jxkvsx::localeCodeset();
    const jxkvsx::TerminalCodes codes = jxkvsx::chooseTerminalCodes(
        term, jxkvsx::readTerminfo(term, STDOUT_FILENO), std::getenv("COLORTERM"),
        jxkvsx::localeIsUtf8(codeset ? codeset->c_str() : nullptr, jxkvsx::localeName()));
    output = jxkvsx::renderTerminal(screen, codes);
  } else {
    output = jxkvsx::renderPlainText(screen);
  }
  if (!writeAll(output)) {
    complain(std::string("standard output: ") + std::strerror(errno));
    return 1;
  }
  return 0;
}
