// The program entry: builds the real operating system's seams once and hands them to the run.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "config/file_system_posix.h"
#include "console/clock_posix.h"
#include "console/fd_sink.h"
#include "console/headless_display.h"
#include "console/keyboard_posix.h"
#include "console/silent_speaker.h"
#include "driver/analyzer.h"

namespace {

// Descriptors 0, 1 and 2 are opened on /dev/null where they are closed, so that no file the
// run opens can take their place.
void ensureStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) {
      const int opened = ::open("/dev/null", O_RDWR);
      if (opened > 2) ::close(opened);
    }
  }
}

}  // namespace

int main() {
  ensureStandardDescriptors();
  // A closed pipe on standard output must not end the run; the sinks drop what cannot go out.
  std::signal(SIGPIPE, SIG_IGN);

  jxkvsx::PosixFileSystem files;
  jxkvsx::FdSink standardOutput(STDOUT_FILENO);
  jxkvsx::FdSink standardError(STDERR_FILENO);
  jxkvsx::PosixKeyboard keyboard(STDIN_FILENO);
  jxkvsx::PosixClock clock;
  jxkvsx::SilentSpeaker speaker;
  jxkvsx::HeadlessDisplay display(standardOutput);
  jxkvsx::Platform platform{files, display, keyboard, clock, speaker, standardError};
  return jxkvsx::runAnalyzer(platform).exitStatus;
}
