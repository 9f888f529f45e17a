#include "files/path_lookup.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_error.h"
#include "files/dos_path.h"
#include "testing/fakes.h"

namespace jxkvsx {
namespace {

using testing::fakeDrives;
using testing::MemoryFileSystem;

TEST(HostPath, CaseInsensitiveLookupPrefersTheSpellingWritten) {
  const DriveTable drives = fakeDrives();
  MemoryFileSystem files;
  files.addFile("/bbs/Logs/ACTIVITY.LOG", "upper");
  files.addFile("/bbs/Logs/activity.log", "lower");
  files.addFile("/bbs/Logs/Activity.log", "mixed");
  files.addFile("/bbs/Logs/only.txt", "only");
  files.setWorkingDirectory("/bbs");
  struct Case {
    const char* text;
    const char* host;
  };
  const Case cases[] = {
      {"LOGS\\activity.log", "/bbs/Logs/activity.log"},
      {"logs\\Activity.log", "/bbs/Logs/Activity.log"},
      {"Logs\\ACTIVITY.log", "/bbs/Logs/ACTIVITY.LOG"},  // the first match in byte order
      {"C:\\BBS\\LOGS\\ONLY.TXT", "/bbs/Logs/only.txt"},
      {"..\\bbs\\.\\logs\\only.txt", "/bbs/Logs/only.txt"},
  };
  for (const Case& c : cases) {
    const HostPath host =
        findHostPath(files, parseDosPath(c.text, drives), FileOperation::openInput, drives);
    EXPECT_EQ(files.absolute(host.path), c.host) << "case " << c.text;
    EXPECT_TRUE(host.exists) << "case " << c.text;
  }
  const HostPath created =
      findHostPath(files, parseDosPath("LOGS\\New.Rpt", drives), FileOperation::openOutput, drives);
  EXPECT_EQ(files.absolute(created.path), "/bbs/Logs/New.Rpt") << "created in the case written";
  EXPECT_FALSE(created.exists);
}

TEST(HostPath, WorkingDirectoryIsTakenAsTheHostHasIt) {
  const DriveTable drives = fakeDrives();
  // Names the DOS rules would refuse, and a depth far past 129 bytes, are fine above us.
  MemoryFileSystem files;
  std::string cwd = "/home/sysop/my.bbs.files/.hidden";
  for (int i = 0; i < 20; ++i) cwd += "/a_very_long_directory_name";
  files.addFile(cwd + "/jxkvsx.cfg", "x");
  files.addFile("/home/sysop/LOG.TXT", "x");
  files.setWorkingDirectory(cwd);
  const auto found = [&files, &drives](const std::string& text) {
    return files.absolute(
        findHostPath(files, parseDosPath(text, drives), FileOperation::openInput, drives).path);
  };
  EXPECT_EQ(found("JXKVSX.CFG"), cwd + "/jxkvsx.cfg");
  std::string up;
  for (int i = 0; i < 22; ++i) up += "..\\";
  EXPECT_EQ(found(up + "log.txt"), "/home/sysop/LOG.TXT");
  try {
    findHostPath(files, parseDosPath(up + "..\\..\\..\\log.txt", drives), FileOperation::openInput,
                 drives);
    ADD_FAILURE() << "climbed above /";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::badFileName);
  }
}

TEST(HostPath, MissingPiecesAndTheirNumbers) {
  const DriveTable drives = fakeDrives();
  MemoryFileSystem files;
  files.addFile("/bbs/LOG.TXT", "x");
  struct Case {
    const char* text;
    FileOperation purpose;
    int error;
  };
  const Case cases[] = {
      {"\\BBS\\NONE.TXT", FileOperation::openInput, err::fileNotFound},
      {"\\NODIR\\LOG.TXT", FileOperation::openInput, err::pathNotFound},
      {"\\NODIR\\LOG.TXT", FileOperation::openOutput, err::pathNotFound},
      {"\\BBS\\LOG.TXT\\X", FileOperation::openInput, err::pathNotFound},
      {"\\BBS\\LOG.TXT\\X", FileOperation::openOutput, err::pathNotFound},
      // A text that ends in a separator or a dot name names a directory.
      {"\\BBS\\LOG.TXT\\", FileOperation::openInput, err::pathNotFound},
      {"\\BBS\\LOG.TXT\\.", FileOperation::openInput, err::pathNotFound},
      {"\\BBS\\NEW\\", FileOperation::openOutput, err::pathNotFound},
  };
  for (const Case& c : cases) {
    try {
      findHostPath(files, parseDosPath(c.text, drives), c.purpose, drives);
      ADD_FAILURE() << "case " << c.text << " found";
    } catch (const RunError& error) {
      EXPECT_EQ(error.number(), c.error) << "case " << c.text;
    }
  }
}

TEST(HostPath, ADirectoryThatCannotBeListedLeavesTheSpellingWritten) {
  const DriveTable drives = fakeDrives();
  MemoryFileSystem files;
  files.addFile("/bbs/Log.Txt", "x");
  files.failOn("/bbs", MemoryFileSystem::Operation::list, HostError::accessDenied);
  const auto failure = [&files, &drives](const char* text, FileOperation purpose) {
    try {
      findHostPath(files, parseDosPath(text, drives), purpose, drives);
    } catch (const RunError& error) {
      return static_cast<int>(error.number());
    }
    return 0;
  };
  EXPECT_EQ(failure("\\BBS\\Log.Txt", FileOperation::openInput), 0);
  EXPECT_EQ(failure("\\BBS\\LOG.TXT", FileOperation::openInput), err::fileNotFound);
  EXPECT_EQ(failure("\\BBS\\NODIR\\X.TXT", FileOperation::openOutput), err::pathNotFound);
  const HostPath created = findHostPath(files, parseDosPath("\\BBS\\REPORT.BBS", drives),
                                        FileOperation::openOutput, drives);
  EXPECT_EQ(created.path, "/bbs/REPORT.BBS");
  EXPECT_FALSE(created.exists);
  // Other failures of the listing are the lookup's own.
  MemoryFileSystem failing;
  failing.addFile("/bbs/Log.Txt", "x");
  failing.failOn("/bbs", MemoryFileSystem::Operation::list, HostError::ioError);
  try {
    findHostPath(failing, parseDosPath("\\BBS\\LOG.TXT", drives), FileOperation::openInput, drives);
    ADD_FAILURE() << "found";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::deviceIoError);
  }
}

TEST(HostPath, TextNamingADirectoryFindsIt) {
  const DriveTable drives = fakeDrives();
  MemoryFileSystem files;
  files.addDirectory("/bbs/Logs");
  files.setWorkingDirectory("/bbs");
  for (const char* text : {"LOGS\\", "LOGS\\.", "LOGS\\X\\..", ".", "..\\BBS\\"}) {
    const HostPath host =
        findHostPath(files, parseDosPath(text, drives), FileOperation::openInput, drives);
    EXPECT_TRUE(host.exists) << "case " << text;
    EXPECT_EQ(host.status.kind, FileKind::directory) << "case " << text;
  }
}

// A board laid out under a DOS emulator's drive directories, and a job directory of its own.
class MappedDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    files.addFile("/srv/bbs/c/Bbs/caller.log", "mapped");
    files.addFile("/srv/bbs/c/Bbs/jxkvsx.cfg", "cfg");
    files.addFile("/mnt/d/Files/X.TXT", "d");
    files.addFile("/BBS/CALLER.LOG", "the host's own");
    files.addFile("/home/sysop/job/LOCAL.TXT", "local");
    files.addDirectory("/home/sysop/job/drive_i");
    files.setWorkingDirectory("/home/sysop/job");
    const DriveMapping mappings[] = {
        {'C', "/srv/bbs/c"},
        {'D', "/mnt/d/"},
        {'E', "/srv/missing"},
        {'F', "/srv/bbs/c/Bbs/caller.log"},
        {'G', ""},
        {'I', "drive_i"},
    };
    drives = fakeDrives(mappings, files);
  }

  // The absolute host path found, or the error number raised.
  std::string found(const std::string& text, FileOperation purpose = FileOperation::openInput) {
    try {
      return files.absolute(findHostPath(files, parseDosPath(text, drives), purpose, drives).path);
    } catch (const RunError& error) {
      return "error " + std::to_string(error.number());
    }
  }

  MemoryFileSystem files;
  DriveTable drives;
};

TEST_F(MappedDrives, ADriveLetterStandsForItsDirectory) {
  struct Case {
    const char* text;
    const char* found;
  };
  const Case cases[] = {
      {"C:\\BBS\\CALLER.LOG", "/srv/bbs/c/Bbs/caller.log"},
      {"c:/bbs/Caller.Log", "/srv/bbs/c/Bbs/caller.log"},
      {"C:\\BBS\\..\\BBS\\.\\CALLER.LOG", "/srv/bbs/c/Bbs/caller.log"},
      // No drive: the current drive, C:.
      {"\\BBS\\CALLER.LOG", "/srv/bbs/c/Bbs/caller.log"},
      {"C:\\..\\BBS\\CALLER.LOG", "error 64"},
      {"\\BBS\\..\\..\\CALLER.LOG", "error 64"},
      // Another drive's current directory is its root.
      {"D:\\FILES\\X.TXT", "/mnt/d/Files/X.TXT"},
      {"d:files\\x.txt", "/mnt/d/Files/X.TXT"},
      {"D:..\\X.TXT", "error 64"},
      {"D:FILES\\..\\..\\X.TXT", "error 64"},
      // A relative path goes on from the working directory, and climbs on the host.
      {"LOCAL.TXT", "/home/sysop/job/LOCAL.TXT"},
      {"C:LOCAL.TXT", "/home/sysop/job/LOCAL.TXT"},
      {"..\\..\\..\\BBS\\CALLER.LOG", "/BBS/CALLER.LOG"},
      {"..\\..\\..\\..\\BBS\\CALLER.LOG", "error 64"},
      // Mappings that name no directory, and letters not mapped.
      {"E:\\X.TXT", "error 68"},
      {"E:X.TXT", "error 68"},
      {"F:\\X.TXT", "error 68"},
      {"G:\\X.TXT", "error 68"},
      {"I:\\X.TXT", "error 68"},
      {"H:X.TXT", "error 68"},
      {"H:A*B", "error 68"},
  };
  for (const Case& c : cases) EXPECT_EQ(found(c.text), c.found) << "case " << c.text;
  EXPECT_EQ(found("C:\\BBS\\REPORT.BBS", FileOperation::openOutput), "/srv/bbs/c/Bbs/REPORT.BBS");
  EXPECT_EQ(found("E:\\REPORT.BBS", FileOperation::openOutput), "error 68");
}

// The drive is chosen, and refused, before any name of the path is looked at: whatever fault the
// names have, a path on a drive that is not there gives 68, for the log as for the report.
TEST_F(MappedDrives, ADriveThatIsNotThereIsRefusedBeforeTheFaultsOfTheNames) {
  std::string tooLong = "ABCDEFGH";
  for (int i = 0; i < 14; ++i) tooLong += "\\ABCDEFGH";
  struct Fault {
    const char* name;
    std::string names;
  };
  const Fault faults[] = {
      {"a wildcard", "A*B"},
      {"a question mark", "WHAT?.TXT"},
      {"a refused byte", "BBS\\A<B"},
      {"a control byte",
       "A\x01"
       "B"},
      {"a second dot", "A.B.C"},
      {"a long name part before a dot", "LONGFILENAME.TXT"},
      {"a name starting with a dot", ".HIDDEN"},
      {"two separators in a row", "BBS\\\\LOG"},
      {"\"..\" above the root", "..\\LOG"},
      {"over 129 bytes", tooLong},
  };
  // Mapped to a directory that is missing, to a file, to nothing, to a relative directory; and a
  // letter not mapped at all.
  const char notThere[] = {'E', 'F', 'G', 'I', 'H'};
  for (const Fault& fault : faults) {
    // A fault indeed: on a drive that is there, the names are refused.
    ASSERT_EQ(found("C:\\" + fault.names), "error 64") << "case " << fault.name;
    for (char letter : notThere) {
      for (const std::string& drive : {std::string{letter, ':', '\\'}, std::string{letter, ':'}}) {
        for (FileOperation purpose : {FileOperation::openInput, FileOperation::openOutput}) {
          EXPECT_EQ(found(drive + fault.names, purpose), "error 68")
              << "case " << fault.name << " on " << drive
              << (purpose == FileOperation::openInput ? " for input" : " for output");
        }
      }
    }
  }
}

// The table says which roots were directories when it was built; one gone since is found out
// when a path on its drive is looked up.
TEST_F(MappedDrives, ADriveWhoseDirectoryHasGoneSinceIsUnavailable) {
  files.failOn("/mnt/d", MemoryFileSystem::Operation::status, HostError::notFound);
  EXPECT_EQ(found("D:\\FILES\\X.TXT"), "error 68");
  EXPECT_EQ(found("D:\\REPORT.BBS", FileOperation::openOutput), "error 68");
  EXPECT_EQ(found("C:\\BBS\\CALLER.LOG"), "/srv/bbs/c/Bbs/caller.log");
}

TEST_F(MappedDrives, ACMappingThatNamesNoDirectoryLeavesRelativePathsAlone) {
  for (const char* root : {"/srv/missing", "/srv/bbs/c/Bbs/caller.log", "", "srv/bbs/c"}) {
    const DriveMapping mapping[] = {{'C', root}};
    drives = fakeDrives(mapping, files);
    EXPECT_EQ(found("LOCAL.TXT"), "/home/sysop/job/LOCAL.TXT") << "case " << root;
    EXPECT_EQ(found("..\\..\\..\\BBS\\CALLER.LOG"), "/BBS/CALLER.LOG") << "case " << root;
    EXPECT_EQ(found("\\BBS\\CALLER.LOG"), "error 68") << "case " << root;
    EXPECT_EQ(found("C:LOCAL.TXT"), "error 68") << "case " << root;
  }
}

TEST_F(MappedDrives, TheLengthLimitCountsTheDosPathAloneNeverTheRoot) {
  // A root far longer than any DOS path, and a path of exactly 129 bytes below it.
  const std::string root = "/srv/" + std::string(200, 'r');
  std::string text = "C:";
  std::string host = root;
  for (int i = 0; i < 14; ++i) {
    text += "\\ABCDEFGH";
    host += "/ABCDEFGH";
  }
  files.addDirectory(host);
  const DriveMapping mapping[] = {{'C', root}};
  drives = fakeDrives(mapping, files);
  ASSERT_EQ(text.size(), 128u);
  EXPECT_EQ(found(text + "\\", FileOperation::openOutput), host);
  EXPECT_EQ(found(text + "\\A", FileOperation::openOutput), "error 64");
  EXPECT_EQ(found(text.substr(0, 119) + "\\A.TXT", FileOperation::openOutput),
            host.substr(0, host.size() - 9) + "/A.TXT");
}

// Names a DOS setup wrote in code page 437 are found under their UTF-8 form too, which a copy
// made on the host usually has; a new file keeps the bytes written.
TEST(HostPath, CodePage437NamesAreAlsoLookedUpAsUtf8) {
  const DriveTable drives = fakeDrives();
  MemoryFileSystem files;
  files.addFile("/bbs/CAF\xC3\x89.LOG", "utf-8, upper case");     // CAFÉ.LOG
  files.addFile("/bbs/d\xC3\xA9j\xC3\xA0/Log.Txt", "utf-8 dir");  // déjà
  files.addFile("/bbs/Both\x82.txt", "as written");               // Bothé, code page 437
  files.addFile("/bbs/BOTH\xC3\xA9.TXT", "utf-8");
  files.addFile("/bbs/na\xC3\xAFve.txt", "utf-8, lower case");  // naïve
  files.setWorkingDirectory("/bbs");
  struct Case {
    const char* text;
    const char* found;
  };
  const Case cases[] = {
      {"CAF\x90.LOG", "/bbs/CAF\xC3\x89.LOG"},
      {"caf\x90.log", "/bbs/CAF\xC3\x89.LOG"},
      {"D\x82J\x85\\LOG.TXT", "/bbs/d\xC3\xA9j\xC3\xA0/Log.Txt"},
      // As written first, in any case, before the UTF-8 form.
      {"BOTH\x82.TXT", "/bbs/Both\x82.txt"},
      {"NA\x8BVE.TXT", "/bbs/na\xC3\xAFve.txt"},
  };
  for (const Case& c : cases) {
    const HostPath host =
        findHostPath(files, parseDosPath(c.text, drives), FileOperation::openInput, drives);
    EXPECT_EQ(files.absolute(host.path), c.found) << "case " << c.text;
    EXPECT_TRUE(host.exists) << "case " << c.text;
  }
  // Case folding stays ASCII: an upper-case accented letter is another letter (Ü, not ü).
  files.addFile("/bbs/M\xC3\xBCLLER.TXT", "utf-8, with a lower-case u umlaut");
  EXPECT_TRUE(
      findHostPath(files, parseDosPath("m\x81ller.txt", drives), FileOperation::openInput, drives)
          .exists);
  try {
    findHostPath(files, parseDosPath("M\x9ALLER.TXT", drives), FileOperation::openInput, drives);
    ADD_FAILURE() << "found";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), err::fileNotFound);
  }
  const HostPath created = findHostPath(files, parseDosPath("R\x82SUM\x82.BBS", drives),
                                        FileOperation::openOutput, drives);
  EXPECT_EQ(files.absolute(created.path), "/bbs/R\x82SUM\x82.BBS");
  EXPECT_FALSE(created.exists);
}

// The found host path, or the error number raised, for a path opened with `purpose`.
std::string lookedUp(MemoryFileSystem& files, const DriveTable& drives, const std::string& text,
                     FileOperation purpose = FileOperation::openInput) {
  try {
    return files.absolute(findHostPath(files, parseDosPath(text, drives), purpose, drives).path);
  } catch (const RunError& error) {
    return "error " + std::to_string(error.number());
  }
}

// Windows' names are characters: a name's code page 437 reading is looked up first, then its
// bytes as UTF-8 when they are UTF-8 (a configuration Notepad saved in UTF-8). The naming rules
// count bytes either way, so a cut inside a character leaves only the code page 437 reading.
TEST(HostPath, OnWindowsTheCodePage437ReadingComesFirstThenUtf8) {
  DriveTable drives = fakeDrives();
  drives.readings = NameReadings::codePage437First;
  MemoryFileSystem files;
  files.addFile("/bbs/Caf\xC3\xA9.log", "utf-8");                                    // Café.log
  files.addFile("/bbs/\xC3\x89T\xC3\x89.LOG", "utf-8");                              // ÉTÉ.LOG
  files.addFile("/bbs/\xE2\x94\x9C\xC3\xABT\xE2\x94\x9C\xC3\xAB.LOG", "code page");  // ├ëT├ë.LOG
  files.addFile("/bbs/X.\xE2\x94\x9C\xC3\xAB\xE2\x94\x9C", "code page");             // X.├ë├
  files.addFile("/bbs/X.\xC3\x89", "utf-8");                                         // X.É
  files.addFile(
      "/bbs/\xC5\x81\xC3\x93"
      "D\xC5\xB9.LOG",
      "utf-8");  // ŁÓDŹ.LOG
  files.setWorkingDirectory("/bbs");
  struct Case {
    const char* text;
    const char* found;
  };
  const Case cases[] = {
      {"CAF\x82.LOG", "/bbs/Caf\xC3\xA9.log"},      // code page 437, é
      {"caf\xC3\xA9.LOG", "/bbs/Caf\xC3\xA9.log"},  // UTF-8, é
      // Both readings name a file: the code page 437 one is taken.
      {"\xC3\x89T\xC3\x89.LOG", "/bbs/\xE2\x94\x9C\xC3\xABT\xE2\x94\x9C\xC3\xAB.LOG"},
      // A character code page 437 does not have.
      {"\xC5\x81\xC3\x93"
       "D\xC5\xB9.LOG",
       "/bbs/\xC5\x81\xC3\x93"
       "D\xC5\xB9.LOG"},
      // The extension keeps 3 bytes, C3 89 C3, which are no UTF-8: not X.É.
      {"X.\xC3\x89\xC3\x89", "/bbs/X.\xE2\x94\x9C\xC3\xAB\xE2\x94\x9C"},
      // A name part of 9 bytes before its own dot is refused, as in any code page.
      {"R\xC3\x89SUM\xC3\x89S.LOG", "error 64"},
      {"R\xC3\x89SUM\xC3\x89.LOG", "error 53"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lookedUp(files, drives, c.text), c.found) << "case " << c.text;
  files.remove("/bbs/X.\xE2\x94\x9C\xC3\xAB\xE2\x94\x9C");
  EXPECT_EQ(lookedUp(files, drives, "X.\xC3\x89\xC3\x89"), "error 53")
      << "X.\xC3\x89 is not looked up";
  // A new file is made under the first reading.
  EXPECT_EQ(lookedUp(files, drives, "R\xC3\x89SUM\xC3\x89.BBS", FileOperation::openOutput),
            "/bbs/R\xE2\x94\x9C\xC3\xABSUM\xE2\x94\x9C\xC3\xAB.BBS");
  EXPECT_EQ(lookedUp(files, drives, "R\x90SUM\x90.BBS", FileOperation::openOutput),
            "/bbs/R\xC3\x89SUM\xC3\x89.BBS");
  // On a POSIX host the bytes as written come first, UTF-8 or not.
  drives.readings = NameReadings::asWrittenFirst;
  EXPECT_EQ(lookedUp(files, drives, "\xC3\x89T\xC3\x89.LOG"), "/bbs/\xC3\x89T\xC3\x89.LOG");
  EXPECT_EQ(lookedUp(files, drives, "X.\xC3\x89\xC3\x89"), "error 53");
}

// A drive-relative path on another drive goes on from the current directory Windows keeps for
// that drive, spelled as the host has it, and may climb to the drive's root.
TEST(HostPath, AnotherDriveGoesOnFromItsCurrentDirectory) {
  MemoryFileSystem files;
  files.addFile("/d/Board Files/Logs/TODAY.LOG", "in the current directory");
  files.addFile("/d/Board Files/CALLER.LOG", "one up");
  files.addFile("/d/ROOT.LOG", "at the root");
  files.addFile("/c/bbs/TODAY.LOG", "in the working directory");
  files.setWorkingDirectory("/c/bbs");
  DriveTable drives = fakeDrives();
  drives.roots['D' - 'A'] = "/d";
  drives.currentDirectories['D' - 'A'] = {"Board Files", "Logs"};
  drives.currentDirectories['C' - 'A'] = {"never"};
  struct Case {
    const char* text;
    FileOperation purpose;
    const char* found;
  };
  const Case cases[] = {
      {"D:TODAY.LOG", FileOperation::openInput, "/d/Board Files/Logs/TODAY.LOG"},
      {"d:today.log", FileOperation::openInput, "/d/Board Files/Logs/TODAY.LOG"},
      {"D:..\\CALLER.LOG", FileOperation::openInput, "/d/Board Files/CALLER.LOG"},
      {"D:..\\..\\ROOT.LOG", FileOperation::openInput, "/d/ROOT.LOG"},
      {"D:..\\..\\..\\ROOT.LOG", FileOperation::openInput, "error 64"},
      {"D:\\ROOT.LOG", FileOperation::openInput, "/d/ROOT.LOG"},
      {"D:REP.BBS", FileOperation::openOutput, "/d/Board Files/Logs/REP.BBS"},
      {"D:.", FileOperation::openInput, "/d/Board Files/Logs"},
      {"C:TODAY.LOG", FileOperation::openInput, "/c/bbs/TODAY.LOG"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookedUp(files, drives, c.text, c.purpose), c.found) << "case " << c.text;
  }
  // The directory has gone since the run began.
  files.remove("/d/Board Files/Logs/TODAY.LOG");
  files.remove("/d/Board Files/Logs");
  EXPECT_EQ(lookedUp(files, drives, "D:X\\TODAY.LOG"), "error 76");
}

}  // namespace
}  // namespace jxkvsx
