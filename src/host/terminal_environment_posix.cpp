/*
 * Gathers the environment variables, the locale's character set and the terminfo entry into one
 * TerminalEnvironment. The locale is looked at in two ways, through the C library for its
 * character set and through the variables for its name, so the name is still there when the
 * library cannot load that locale.
 */
#include "host/terminal_environment_posix.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include "host/terminfo_posix.h"

namespace jxkvsx {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return value;
}

// nullopt when the locale the environment names is not installed.
std::optional<std::string> localeCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied, because a later setlocale call may overwrite the string returned here.
  const std::string previous = current != nullptr ? current : "C";
  // A failed setlocale changes nothing, so this return has no locale to put back.
  if (std::setlocale(LC_CTYPE, "") == nullptr) return std::nullopt;
  std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, previous.c_str());
  return codeset;
}

std::optional<std::string> localeName() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty value counts as unset: an empty LC_ALL with LC_CTYPE=C.UTF-8 gives "C.UTF-8".
    if (value != nullptr && *value != '\0') return value;
  }
  return std::nullopt;
}

}  // namespace

TerminalEnvironment readTerminalEnvironment(int outputFd) {
  TerminalEnvironment environment;
  environment.outputIsTerminal = ::isatty(outputFd) == 1;
  environment.term = variable("TERM");
  environment.colorterm = variable("COLORTERM");
  environment.localeCodeset = localeCodeset();
  environment.localeName = localeName();
  // Without a terminal no sequence is sent, and there is no speed to pad for.
  if (environment.outputIsTerminal) {
    environment.entry =
        readTerminfo(environment.term ? environment.term->c_str() : nullptr, outputFd);
  }
  return environment;
}

}  // namespace jxkvsx
