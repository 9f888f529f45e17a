#include "viewer/viewer_command.h"

#include <gtest/gtest.h>

namespace jxkvsx {
namespace {

TEST(ViewerCommand, ReadsTheArguments) {
  using Action = ViewerCommand::Action;
  struct Case {
    const char* name;
    std::vector<std::string_view> arguments;
    Action action;
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {"a file", {"REPORT.BBS"}, Action::show, "REPORT.BBS", ""},
      {"html", {"--html", "r.bbs"}, Action::html, "r.bbs", ""},
      {"html after the file", {"r.bbs", "--html"}, Action::html, "r.bbs", ""},
      {"standard input", {"-"}, Action::show, "-", ""},
      {"end of options", {"--", "--html"}, Action::show, "--html", ""},
      {"help", {"--help"}, Action::help, "", ""},
      {"short help", {"-h"}, Action::help, "", ""},
      {"help wins over a file", {"r.bbs", "--help"}, Action::help, "", ""},
      {"version", {"--version"}, Action::version, "", ""},
      {"nothing", {}, Action::usageError, "", "missing file operand"},
      {"html alone", {"--html"}, Action::usageError, "", "missing file operand"},
      {"two files", {"a", "b"}, Action::usageError, "", "extra operand 'b'"},
      {"unknown long option",
       {"--colour", "a"},
       Action::usageError,
       "",
       "unknown option '--colour'"},
      {"unknown short option", {"a", "-x"}, Action::usageError, "", "unknown option '-x'"},
      {"option before help", {"-x", "--help"}, Action::usageError, "", "unknown option '-x'"},
  };
  for (const Case& c : cases) {
    const ViewerCommand command = parseViewerArguments(c.arguments);
    EXPECT_EQ(command.action, c.action) << "case " << c.name;
    EXPECT_EQ(command.path, c.path) << "case " << c.name;
    EXPECT_EQ(command.error, c.error) << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
