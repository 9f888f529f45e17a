/*
 * Checks how a whole display file is cut into tokens: each case's tokens are written out by
 * describe as one short string and compared with the expected one. The cases pair valid codes with
 * inputs that just miss being one.
 */
#include "viewer/display_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testing/whole_display_file.h"

namespace jxkvsx {
namespace {

using testing::DisplayToken;
using testing::parseDisplayCodes;

// The tokens in a short form: T[text], C(X,Y) with upper-case digits, CLS, EOL.
std::string describe(const std::vector<DisplayToken>& tokens) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const DisplayToken& token : tokens) {
    // The blank goes between tokens only, so an empty file gives an empty string.
    if (!text.empty()) text += ' ';
    switch (token.kind) {
      case DisplayToken::Kind::text:
        text += "T[" + std::string(token.text) + "]";
        break;
      case DisplayToken::Kind::clearScreen:
        text += "CLS";
        break;
      case DisplayToken::Kind::lineEnd:
        text += "EOL";
        break;
      case DisplayToken::Kind::colours:
        // Each colour number picks one digit, so it must be 0 to 15: background 10 and foreground
        // 11 give "C(A,B)".
        text +=
            std::string("C(") + kDigits[token.background] + "," + kDigits[token.foreground] + ")";
        break;
    }
  }
  return text;
}

TEST(DisplayCodes, ParsesCodesNearMissesAndLineEnds) {
  struct Case {
    const char* name;
    std::string_view file;
    std::string_view tokens;
  };
  // In "@1F@1E@" the first code uses up its closing '@', so "1E@" is left as text. The control
  // byte case gives its lengths because a plain literal would end at the NUL.
  const Case cases[] = {
      {"empty file", "", ""},
      {"colour code", "@1F@", "C(1,F)"},
      {"lower-case hex", "@1f@", "C(1,F)"},
      {"mixed-case hex", "@aB@x", "C(A,B) T[x]"},
      {"clear screen", "@CLS@", "CLS"},
      {"clear then colour", "@CLS@@1F@\xC9", "CLS C(1,F) T[\xC9]"},
      {"lower-case cls is text", "@cls@", "T[@cls@]"},
      {"not a hex digit", "@1G@", "T[@1G@]"},
      {"no closing at", "@1F", "T[@1F]"},
      {"three digits", "@1FF@", "T[@1FF@]"},
      {"blank inside", "@ 1F@", "T[@ 1F@]"},
      {"doubled at", "@@1F@", "T[@] C(1,F)"},
      {"cls unfinished", "@CLS", "T[@CLS]"},
      {"cls then text at", "x@CLS@@", "T[x] CLS T[@]"},
      {"closing at not reused", "@1F@1E@", "C(1,F) T[1E@]"},
      {"code after code", "@1F@@1E@", "C(1,F) C(1,E)"},
      {"at at the end", "ab@", "T[ab@]"},
      {"only an at", "@", "T[@]"},
      {"code split by CR LF", "@1\r\nF@", "T[@1] EOL T[F@]"},
      {"code split by LF", "@1F\n@", "T[@1F] EOL T[@]"},
      {"cls split by CR", "@CL\rS@", "T[@CL] EOL T[S@]"},
      {"text around a code", "ab@0E@cd", "T[ab] C(0,E) T[cd]"},
      {"line ends", "a\r\nb\nc\rd", "T[a] EOL T[b] EOL T[c] EOL T[d]"},
      {"LF then CR is two", "\n\r", "EOL EOL"},
      {"CR CR LF is two", "\r\r\n", "EOL EOL"},
      {"code at the end of a line", "x@17@\r\n", "T[x] C(1,7) EOL"},
      {"control bytes are text", std::string_view("\t\x1b\0", 3),
       std::string_view("T[\t\x1b\0]", 6)},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so the name is needed to tell which case
    // failed.
    EXPECT_EQ(describe(parseDisplayCodes(c.file)), c.tokens) << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
