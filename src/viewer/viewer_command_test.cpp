/*
 * Checks the parser and the escaping from tables of named cases, with the name added to a
 * failure's message. The first table compares action, path and error together, so a field that
 * should stay empty is checked too. The second compares printableText's output byte for byte, and
 * the last two checks join both parts by parsing words that hold control bytes.
 */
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
  // Order matters in several rows: "--help" after a file still gives help, while "-x" before
  // "--help" gives the error, because the first deciding word returns at once.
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

// Control bytes and bytes that are not UTF-8 become \xNN; printable ASCII and UTF-8 stay.
TEST(ViewerCommand, PrintableTextShowsControlBytesAsEscapes) {
  struct Case {
    const char* name;
    std::string_view text;
    std::string_view shown;
  };
  // The row with NUL gives its length, 6, because a string_view made from the literal alone would
  // end at the NUL. The C1 rows split their literals, since the hex escape would otherwise take in
  // the digits 31 that follow.
  const Case cases[] = {
      {"plain", "REPORT.BBS", "REPORT.BBS"},
      {"escape sequence", "x\x1b]52;c;aGVsbG8=\a", "x\\x1B]52;c;aGVsbG8=\\x07"},
      {"NUL, CR, LF, tab and DEL", std::string_view("a\0\r\n\t\x7f", 6),
       "a\\x00\\x0D\\x0A\\x09\\x7F"},
      {"UTF-8 kept", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"C1 control as a byte",
       "a\x9b"
       "31m",
       "a\\x9B31m"},
      {"C1 control in UTF-8",
       "a\xc2\x9b"
       "31m",
       "a\\xC2\\x9B31m"},
      {"cut UTF-8", "a\xe2\x82", "a\\xE2\\x82"},
      {"overlong UTF-8", "\xc0\xaf", "\\xC0\\xAF"},
      {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(printableText(c.text), c.shown) << "case " << c.name;
  // The parser escapes what it quotes, so the byte 1Bh arrives in `error` as the four characters
  // \x1B.
  EXPECT_EQ(parseViewerArguments({"--\x1b[2J"}).error, "unknown option '--\\x1B[2J'");
  EXPECT_EQ(parseViewerArguments({"a", "b\x07"}).error, "extra operand 'b\\x07'");
}

}  // namespace
}  // namespace jxkvsx
