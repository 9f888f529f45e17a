/*
 * Runs readTerminalEnvironment on a real pseudo-terminal and on a pipe, under variables set for
 * one case at a time. Each Variable puts the former value back when its scope ends, so no case
 * leaks into the next. The expected results rest on the host: it must have a terminfo entry for
 * vt100 and the locale C.UTF-8, and no locale xx_YY.UTF-8.
 */
#include "host/terminal_environment_posix.h"

#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace jxkvsx {
namespace {

// Sets or unsets an environment variable for the life of the object.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    // Copied before the change below, since setenv and unsetenv may invalidate what getenv
    // returned.
    if (const char* before = ::getenv(name)) before_ = before;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Variable() {
    if (before_) {
      ::setenv(name_, before_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> before_;
};

// A pseudo-terminal, for an output that is a terminal.
struct Terminal {
  Terminal() { ok = openpty(&controller, &terminal, nullptr, nullptr, nullptr) == 0; }
  ~Terminal() {
    // When openpty failed there are no descriptors to close.
    if (!ok) return;
    close(controller);
    close(terminal);
  }
  bool ok = false;
  int controller = -1;
  int terminal = -1;
};

TEST(ReadTerminalEnvironment, WhatTheVariablesAndTheOutputSay) {
  struct Case {
    const char* name;
    bool onTerminal;
    const char* term;
    const char* colorterm;
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    // What is read.
    std::optional<std::string> localeName;
    // ANSI_X3.4-1968 is what glibc calls the ASCII set of the "C" locale, which applies when none
    // of the three variables names another.
    std::optional<std::string> localeCodeset;
    bool entry;
  };
  const std::optional<std::string> none;
  const Case cases[] = {
      {"a terminal with an entry", true, "vt100", "truecolor", "C.UTF-8", nullptr, nullptr,
       "C.UTF-8", "UTF-8", true},
      {"a pipe reads no entry", false, "vt100", nullptr, nullptr, nullptr, "C.UTF-8", "C.UTF-8",
       "UTF-8", false},
      {"a type without an entry", true, "jxkvsx-test-terminal", nullptr, nullptr, nullptr, nullptr,
       none, "ANSI_X3.4-1968", false},
      {"TERM unset", true, nullptr, nullptr, nullptr, nullptr, nullptr, none, "ANSI_X3.4-1968",
       false},
      {"an empty LC_ALL leaves it to LC_CTYPE", true, "vt100", nullptr, "", "C.UTF-8", "C",
       "C.UTF-8", "UTF-8", true},
      {"a locale not installed", true, "vt100", nullptr, nullptr, nullptr, "xx_YY.UTF-8",
       "xx_YY.UTF-8", none, true},
  };
  Terminal pty;
  ASSERT_TRUE(pty.ok) << "no pseudo-terminal";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  for (const Case& c : cases) {
    // A null value unsets the variable, so nothing of the test run's own environment reaches the
    // case.
    const Variable term("TERM", c.term);
    const Variable colorterm("COLORTERM", c.colorterm);
    const Variable lcAll("LC_ALL", c.lcAll);
    const Variable lcCtype("LC_CTYPE", c.lcCtype);
    const Variable lang("LANG", c.lang);
    // The pipe's write end serves as the output that is no terminal.
    const TerminalEnvironment environment =
        readTerminalEnvironment(c.onTerminal ? pty.terminal : fds[1]);
    EXPECT_EQ(environment.outputIsTerminal, c.onTerminal) << "case " << c.name;
    EXPECT_EQ(environment.term, c.term ? std::optional<std::string>(c.term) : none)
        << "case " << c.name;
    EXPECT_EQ(environment.colorterm, c.colorterm ? std::optional<std::string>(c.colorterm) : none)
        << "case " << c.name;
    EXPECT_EQ(environment.localeName, c.localeName) << "case " << c.name;
    EXPECT_EQ(environment.localeCodeset, c.localeCodeset) << "case " << c.name;
    EXPECT_EQ(environment.entry.has_value(), c.entry) << "case " << c.name;
  }
  close(fds[0]);
  close(fds[1]);
}

TEST(ReadTerminalEnvironment, TheProgramsOwnLocaleIsLeftAsItWas) {
  const Variable lcAll("LC_ALL", "C.UTF-8");
  // A known starting point that differs from the C.UTF-8 named above, so a locale left switched
  // would show in the last check.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  // No descriptor is -1, so isatty fails and no entry is read, but the locale is still looked up.
  readTerminalEnvironment(-1);
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

}  // namespace
}  // namespace jxkvsx
