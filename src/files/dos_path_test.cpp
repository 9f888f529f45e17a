#include "files/dos_path.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_error.h"
#include "testing/fakes.h"

namespace jxkvsx {
namespace {

int parseError(std::string_view text) {
  try {
    parseDosPath(text, testing::fakeDrives());
  } catch (const RunError& error) {
    return error.number();
  }
  return 0;
}

std::string joined(const DosPath& path) {
  std::string text = path.absolute ? "\\" : "";
  for (std::size_t i = 0; i < path.components.size(); ++i) {
    if (i > 0) text += "\\";
    text += path.components[i];
  }
  return text;
}

TEST(DosPath, NamingRules) {
  struct Case {
    std::string text;
    int error;
  };
  const Case cases[] = {
      {"", err::badFileNameOrNumber},
      {"LPT1:REPORT", err::deviceUnavailable},
      {"lpt1:x", err::deviceUnavailable},
      {"Cons:", err::deviceUnavailable},
      {"PIPE:A", err::deviceUnavailable},
      {"D:\\BBS\\LOG.TXT", err::deviceUnavailable},
      {"d:LOG.TXT", err::deviceUnavailable},
      {"D:A*B", err::deviceUnavailable},  // the drive is examined before the names
      {"REPORT.B*S", err::badFileName},
      {"WHAT?.TXT", err::badFileName},
      {"A.B.C", err::badFileName},
      {"LONGFILENAME.TXT", err::badFileName},
      {".HIDDEN", err::badFileName},
      {"C:\\BBS\\.PROFILE", err::badFileName},
      {"AB:C", err::badFileName},
      {"C:\\A:B", err::badFileName},
      {"1:LOG", err::badFileName},
      {"A\"B", err::badFileName},
      {"A+B", err::badFileName},
      {"A,B", err::badFileName},
      {"A;B", err::badFileName},
      {"A<B", err::badFileName},
      {"A=B", err::badFileName},
      {"A>B", err::badFileName},
      {"A[B", err::badFileName},
      {"A]B", err::badFileName},
      {"A|B", err::badFileName},
      {"A\tB", err::badFileName},
      {std::string("A\x01"
                   "B"),
       err::badFileName},
      {"C:\\BBS\\\\LOG", err::badFileName},
      {"C:\\..\\LOG", err::badFileName},
      {"\\A\\..\\..\\LOG", err::badFileName},
      {"LOG.TXT", 0},
      {"C:LOG.TXT", 0},
      {"c:\\bbs\\log.txt", 0},
      {"..\\..\\LOG", 0},
      {"A B.TXT", 0},
      {"\x80\xE9.TXT", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parseError(c.text), c.error) << "case " << c.text;
}

// A file named as a device is the device in any directory, whatever its extension and case: 68,
// once every rule of 64 has been met. Only the last name counts: a directory may be called
// anything, and the devices' prefixes with a colon keep their own rule.
TEST(DosPath, ADevicesNameAsTheFileNameIsUnavailable) {
  struct Case {
    std::string text;
    int error;
  };
  const Case cases[] = {
      {"NUL", err::deviceUnavailable},
      {"nul", err::deviceUnavailable},
      {"Nul.Bbs", err::deviceUnavailable},
      {"NUL.", err::deviceUnavailable},
      {"NUL .BBS", err::deviceUnavailable},  // blanks pad a name
      {"CON", err::deviceUnavailable},
      {"PRN.TXT", err::deviceUnavailable},
      {"C:\\BBS\\AUX.LOG", err::deviceUnavailable},
      {"..\\aux", err::deviceUnavailable},
      {"COM1", err::deviceUnavailable},
      {"com9.x", err::deviceUnavailable},
      {"LPT1", err::deviceUnavailable},
      {"LPT1.TXT", err::deviceUnavailable},
      {"Lpt9", err::deviceUnavailable},
      {"CLOCK$", err::deviceUnavailable},
      {"clock$.dat", err::deviceUnavailable},
      {"CONIN$", err::deviceUnavailable},
      {"CONOUT$.BBS", err::deviceUnavailable},
      {"COM\xFD", err::deviceUnavailable},  // COM and code page 437's superscript two
      {"lpt\xFD.txt", err::deviceUnavailable},
      {"\\NUL\\..\\NUL", err::deviceUnavailable},
      {"AUXILIAR.TXT", 0},
      {"CONSOLE", 0},
      {"NULL", 0},
      {"COM", 0},
      {"COM0", 0},
      {"COM10", 0},
      {"LPT\xFB", 0},  // a square root, no digit
      {"LPT\xFC", 0},  // a superscript n
      {"XNUL", 0},
      {"NUL\\REPORT.BBS", 0},
      {"C:\\CON\\X", 0},
      {"NUL\\", 0},
      {"NUL\\.", 0},
      {"AUX\\..", 0},
      // The rules of 64 come first.
      {"CON.B*S", err::badFileName},
      {"NUL.A.B", err::badFileName},
      {"AUX:", err::badFileName},
      // The prefixes with a colon are 68 before any name is looked at.
      {"LPT1:", err::deviceUnavailable},
      {"COM1:NUL.B*S", err::deviceUnavailable},
  };
  for (const Case& c : cases) EXPECT_EQ(parseError(c.text), c.error) << "case " << c.text;
  // Over 129 bytes, a device's name is still a bad file name first.
  std::string path = "C:";
  for (int i = 0; i < 14; ++i) path += "\\ABCDEFGH";
  EXPECT_EQ(parseError(path.substr(0, path.size() - 8) + "NUL"), err::deviceUnavailable);
  EXPECT_EQ(parseError(path + "\\NUL"), err::badFileName);
}

TEST(DosPath, ShapesNamesToEightDotThree) {
  struct Case {
    const char* text;
    const char* shaped;
  };
  const Case cases[] = {
      {"C:\\BBS\\LOG.TXT", "\\BBS\\LOG.TXT"},
      {"LONGFILENAME", "LONGFILE.NAM"},
      {"ABCDEFGHI", "ABCDEFGH.I"},
      {"REPORT.TEXT", "REPORT.TEX"},
      {"report.", "report"},
      {"/bbs/Logs/today.log", "\\bbs\\Logs\\today.log"},
      {"C:\\LONGDIRECTORY\\X", "\\LONGDIRE.CTO\\X"},
      {"C:\\BBS\\", "\\BBS"},
      {"C:\\", "\\"},
      {".\\A\\..\\B", ".\\A\\..\\B"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(joined(parseDosPath(c.text, testing::fakeDrives())), c.shaped) << "case " << c.text;
}

TEST(DosPath, LengthCountsTheDriveAndTheNamesWritten) {
  // "C:\" and 14 names of 8 bytes with their separators: 2 + 14 * 9 = 128, then one more byte.
  std::string path = "C:";
  for (int i = 0; i < 14; ++i) path += "\\ABCDEFGH";
  EXPECT_EQ(parseError(path), 0);
  EXPECT_EQ(parseError(path + "\\A"), err::badFileName);
  EXPECT_EQ(parseError(path + "\\A\\.."), 0) << "what \"..\" takes back does not count";
  EXPECT_EQ(parseError(path.substr(3)), 0) << "relative: the working directory does not count";
}

// Windows keeps a current directory for each drive: a path on another drive without a separator
// after its colon goes on from there, and may climb from it as far as the drive's root.
TEST(DosPath, AnotherDriveGoesOnFromItsCurrentDirectory) {
  DriveTable drives = testing::fakeDrives();
  drives.roots['D' - 'A'] = "D:/";
  drives.roots['E' - 'A'] = "E:/";
  drives.currentDirectories['D' - 'A'] = {"BBS", "Logs"};
  drives.currentDirectories['C' - 'A'] = {"never", "used"};
  struct Case {
    const char* text;
    int error;
    const char* shaped;  // as `joined` writes it, "\" first for a path from the root
  };
  const Case cases[] = {
      {"D:REP.BBS", 0, "REP.BBS"},
      {"d:..\\REP.BBS", 0, "..\\REP.BBS"},
      {"D:..\\..\\REP.BBS", 0, "..\\..\\REP.BBS"},
      {"D:..\\..\\..\\REP.BBS", err::badFileName, ""},  // above the drive's root
      {"D:X\\..\\..\\..\\REP.BBS", 0, "X\\..\\..\\..\\REP.BBS"},
      {"D:X\\..\\..\\..\\..\\REP.BBS", err::badFileName, ""},
      {"D:X\\..\\..\\..", 0, "X\\..\\..\\.."},
      {"D:\\..\\REP.BBS", err::badFileName, ""},  // from the root, as ever
      {"D:\\REP.BBS", 0, "\\REP.BBS"},
      {"E:REP.BBS", 0, "\\REP.BBS"},  // a drive at its root
      {"E:..\\REP.BBS", err::badFileName, ""},
      {"C:..\\REP.BBS", 0, "..\\REP.BBS"},  // the current drive: the working directory
  };
  for (const Case& c : cases) {
    int error = 0;
    std::string shaped;
    try {
      shaped = joined(parseDosPath(c.text, drives));
    } catch (const RunError& e) {
      error = e.number();
    }
    EXPECT_EQ(error, c.error) << "case " << c.text;
    EXPECT_EQ(shaped, c.shaped) << "case " << c.text;
  }
  // The drive's current directory does not count towards the 129 bytes, as the working
  // directory does not: "D:" and 14 names of 8 bytes with their separators are 128.
  std::string path = "D:ABCDEFGH";
  for (int i = 0; i < 13; ++i) path += "\\ABCDEFGH";
  EXPECT_NO_THROW(parseDosPath(path, drives));
  EXPECT_THROW(parseDosPath(path + "\\AB", drives), RunError);
}

}  // namespace
}  // namespace jxkvsx
