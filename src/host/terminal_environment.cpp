/*
 * Unpacks the environment for chooseDisplay, passing each unset text as a null pointer; the other
 * pointers borrow the environment's strings and last only as long.
 */
#include "host/terminal_environment.h"

namespace jxkvsx {
namespace {

const char* orNull(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

}  // namespace

DisplayChoice displayChoiceFor(const TerminalEnvironment& environment) {
  return chooseDisplay(
      environment.outputIsTerminal, orNull(environment.term), environment.entry,
      orNull(environment.colorterm),
      localeIsUtf8(orNull(environment.localeCodeset), orNull(environment.localeName)));
}

}  // namespace jxkvsx
