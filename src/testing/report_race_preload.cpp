// Preloaded into the program (LD_PRELOAD) by the race test: it plays, at fixed points of the run
// and so without any timing, someone who rotates the log away while the scan reads it and puts
// a hard link to it at the report's path between the report's lookup and its creation. The
// environment names the files by their last path component, as the program opens them:
//   JXKVSX_RACE_LOG     the log; once its second opening (the scan's) has succeeded, it is renamed
//                       to JXKVSX_RACE_AWAY in its directory (left alone when unset);
//   JXKVSX_RACE_AWAY    the name of the file to link;
//   JXKVSX_RACE_REPORT  the report; just before its first opening, JXKVSX_RACE_AWAY in the same
//                       directory is linked there.
// Every call goes on to the C library unchanged.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What has been played so far, in the one process this library is loaded into.
struct Race {
  int logOpenings = 0;
  bool linked = false;
};

Race& race() {
  static Race played;
  return played;
}

const char* lastComponent(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

// The path of `name` in the directory of `path`.
std::string besides(const char* path, const char* name) {
  return std::string(path, static_cast<std::size_t>(lastComponent(path) - path)) + name;
}

bool isNamed(const char* path, const char* variable) {
  const char* name = std::getenv(variable);
  return name != nullptr && path != nullptr && std::strcmp(lastComponent(path), name) == 0;
}

void beforeOpening(const char* path) {
  const char* away = std::getenv("JXKVSX_RACE_AWAY");
  if (race().linked || away == nullptr || !isNamed(path, "JXKVSX_RACE_REPORT")) return;
  race().linked = true;
  // A link that cannot be made leaves the run as it was, which the test sees; its result is
  // taken only because the C library's fortified link() wants it taken.
  [[maybe_unused]] const int linked = ::link(besides(path, away).c_str(), path);
}

void afterOpening(const char* path, int fd) {
  const char* away = std::getenv("JXKVSX_RACE_AWAY");
  if (fd < 0 || away == nullptr || !isNamed(path, "JXKVSX_RACE_LOG")) return;
  if (++race().logOpenings == 2) std::rename(path, besides(path, away).c_str());
}

// The mode of an open that creates, taken from its variadic arguments.
mode_t modeOf(int flags, va_list& arguments) {
  const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return creates ? va_arg(arguments, mode_t) : 0;
}

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);

template <class Function>
Function following(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int opened(const char* path, int fd) {
  afterOpening(path, fd);
  return fd;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  static const Open next = following<Open>("open");
  beforeOpening(path);
  return opened(path, next(path, flags, mode));
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  static const Open next = following<Open>("open64");
  beforeOpening(path);
  return opened(path, next(path, flags, mode));
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  static const OpenAt next = following<OpenAt>("openat");
  beforeOpening(path);
  return opened(path, next(directory, path, flags, mode));
}

int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  static const OpenAt next = following<OpenAt>("openat64");
  beforeOpening(path);
  return opened(path, next(directory, path, flags, mode));
}

}  // extern "C"
