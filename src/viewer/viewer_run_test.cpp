/*
 * Checks the steps shared by the hosts with sinks and files held in memory. The first test covers
 * answers that show no file, the second gives ready-made outcomes and error numbers to the
 * functions that word the messages, and the third sends a small display file through showAsAsked
 * and looks for marks of each output form. Expected system messages are built with strerror, so
 * they follow the C library in use.
 */
#include "viewer/viewer_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace jxkvsx {
namespace {

// A sink that takes nothing, as a closed pipe or a full disk.
class RefusingSink : public ByteSink {
 public:
  // The sink reports failure only after a write was tried, so a status of 1 also proves that
  // failed() is asked after writing.
  void write(std::string_view) override { refused = true; }
  bool failed() const override { return refused; }
  bool refused = false;
};

// A whole file in memory, which can go back.
class MemoryFile : public ReadHandle {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  FileStatus status() const override { return {FileKind::regular, {}, 0644}; }
  std::int64_t read(char* buffer, std::size_t size) override {
    // The subtraction cannot wrap, because at_ never passes the end. At the end the count is 0,
    // which tells the reader that the file is over.
    const std::size_t count = std::min(size, bytes_.size() - at_);
    bytes_.copy(buffer, count, at_);
    at_ += count;
    return static_cast<std::int64_t>(count);
  }
  HostError seekTo(std::uint64_t offset) override {
    // An offset past the end is cut to the size, which keeps the subtraction in read valid.
    at_ = std::min<std::size_t>(offset, bytes_.size());
    return HostError::none;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

ViewerCommand command(ViewerCommand::Action action, std::string path = "", std::string error = "") {
  return ViewerCommand{action, std::move(path), std::move(error)};
}

TEST(ViewerRun, AnswersWithoutShowing) {
  using Action = ViewerCommand::Action;
  StringSink output;
  StringSink errors;
  EXPECT_EQ(answerWithoutShowing(command(Action::version), "9.8", output, errors), 0);
  EXPECT_EQ(output.text, "jxkvsx-view 9.8\n");
  // Cleared between the answers, so that each comparison sees the text of one answer only.
  output.text.clear();
  EXPECT_EQ(answerWithoutShowing(command(Action::help), "9.8", output, errors), 0);
  EXPECT_EQ(output.text, viewerUsage());
  EXPECT_EQ(errors.text, "");
  output.text.clear();
  EXPECT_EQ(answerWithoutShowing(command(Action::usageError, "", "missing file operand"), "9.8",
                                 output, errors),
            2);
  EXPECT_EQ(output.text, "");
  EXPECT_EQ(errors.text,
            "jxkvsx-view: missing file operand\n"
            "Try 'jxkvsx-view --help' for more information.\n");
  RefusingSink full;
  EXPECT_EQ(answerWithoutShowing(command(Action::help), "9.8", full, errors), 1);
  EXPECT_FALSE(showsAFile(command(Action::help)));
  EXPECT_TRUE(showsAFile(command(Action::html, "a.bbs")));
}

TEST(ViewerRun, EachOutcomeHasItsStatusAndMessage) {
  using Outcome = ShowResult::Outcome;
  struct Case {
    const char* name;
    std::string path;
    Outcome outcome;
    int readError;
    int writeError;
    int status;
    std::string message;
  };
  // The last path holds an escape byte, yet its message must name standard output and not the
  // path, since writing failed and not reading. The case with readError 0 expects the words for
  // EIO.
  const Case cases[] = {
      {"shown", "a.bbs", Outcome::shown, 0, 0, 0, ""},
      {"a failed read", "a.bbs", Outcome::readFailed, EISDIR, 0, 1,
       std::string("jxkvsx-view: a.bbs: ") + std::strerror(EISDIR) + "\n"},
      {"a failed read the host gave no number for", "-", Outcome::readFailed, 0, 0, 1,
       std::string("jxkvsx-view: standard input: ") + std::strerror(EIO) + "\n"},
      {"too much to hold", "-", Outcome::tooMuchToHold, 0, 0, 1,
       "jxkvsx-view: standard input: cannot be read twice, and more than 8 MiB follow its start "
       "or last @CLS@; give it as a regular file\n"},
      {"a failed write", "a\x1b.bbs", Outcome::writeFailed, 0, ENOSPC, 1,
       std::string("jxkvsx-view: standard output: ") + std::strerror(ENOSPC) + "\n"},
  };
  for (const Case& c : cases) {
    StringSink errors;
    // The host error is the same in each case, so the differing messages can come only from the
    // outcome and the two error numbers.
    const ShowResult result{c.outcome, HostError::other};
    EXPECT_EQ(statusOfShowing(command(ViewerCommand::Action::show, c.path), result, c.readError,
                              c.writeError, errors),
              c.status)
        << "case " << c.name;
    EXPECT_EQ(errors.text, c.message) << "case " << c.name;
  }
  StringSink errors;
  EXPECT_EQ(refuseUnopened(command(ViewerCommand::Action::show, "x\x1b.bbs"), ENOENT, errors), 1);
  EXPECT_EQ(errors.text, std::string("jxkvsx-view: x\\x1B.bbs: ") + std::strerror(ENOENT) + "\n");
}

TEST(ViewerRun, TheCommandAndTheTerminalChooseTheOutput) {
  struct Case {
    const char* name;
    ViewerCommand::Action action;
    std::string path;
    bool terminal;
    std::string separators;
    // What the output must hold, and must not.
    std::string holds;
    // Must not be empty: find returns 0 for an empty string, not npos, and the case would fail.
    std::string lacks;
  };
  // The first page case has a terminal as well, which shows that a request for HTML wins over it.
  // The two cases with a backslash in the path differ in their separators: "/" keeps "sub\a.bbs"
  // whole, while "/\:" leaves only "a.bbs".
  const Case cases[] = {
      {"plain text", ViewerCommand::Action::show, "a.bbs", false, "/", "x\n", "\x1b"},
      {"a terminal", ViewerCommand::Action::show, "a.bbs", true, "/", "\x1b[", "<"},
      {"a page titled by the name", ViewerCommand::Action::html, "dir/sub\\a.bbs", true, "/",
       "<title>sub\\a.bbs</title>", "\x1b"},
      {"a page titled by the host's separators", ViewerCommand::Action::html, "C:dir\\a.bbs", false,
       "/\\:", "<title>a.bbs</title>", "<title>C:"},
      {"a page of standard input", ViewerCommand::Action::html, "-", false, "/",
       "<title>stdin</title>", "\x1b"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, because reading moves the position. As plain text these bytes must
    // give "x\n": the colour code is dropped and CR LF becomes LF.
    MemoryFile file("@1F@x\r\n");
    StringSink output;
    std::optional<TerminalRendering> terminal;
    // A default rendering is enough, since the choice of renderer depends only on whether there is
    // one.
    if (c.terminal) terminal.emplace();
    const ShowResult result =
        showAsAsked(ViewerCommand{c.action, c.path, ""}, file, terminal, c.separators, output);
    EXPECT_EQ(result.outcome, ShowResult::Outcome::shown) << "case " << c.name;
    EXPECT_NE(output.text.find(c.holds), std::string::npos)
        << "case " << c.name << ": " << output.text;
    EXPECT_EQ(output.text.find(c.lacks), std::string::npos) << "case " << c.name;
  }
}

}  // namespace
}  // namespace jxkvsx
