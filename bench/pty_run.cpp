// Runs a command on a pseudo-terminal of 25 rows and 80 columns, as an operator's terminal, and
// drops what it draws; nothing is ever typed. Ends with the command's status (128 + the signal
// for one that a signal ended), so that a benchmark times the program as it runs for an
// operator.
//
//   build/jxkvsx_pty_run COMMAND [ARGUMENT...]

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COMMAND [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (child == 0) {
    ::execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    ::_exit(127);
  }
  // Read until the command's side is closed (EIO once it has ended).
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(terminal, buffer, sizeof buffer);
    if (count > 0) continue;
    if (count < 0 && errno == EINTR) continue;
    break;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(terminal);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
