/*
 * Maps a parsed command to a renderer, its messages and an exit status. A caller asks showsAFile
 * first: a false answer leads to answerWithoutShowing, a true one to opening the file and then to
 * refuseUnopened, or to showAsAsked and after it statusOfShowing. No state is kept between the
 * calls, and error numbers come in as arguments, so later library calls cannot change them.
 */
#include "viewer/viewer_run.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "viewer/html_renderer.h"
#include "viewer/plain_text_renderer.h"
#include "viewer/terminal_renderer.h"

namespace jxkvsx {
namespace {

constexpr std::string_view kProgram = "jxkvsx-view";

void complain(ByteSink& errors, std::string_view message) {
  std::string line(kProgram);
  line.append(": ").append(message).append("\n");
  errors.write(line);
}

// A path may hold control characters, so it is made printable before it is quoted: an escape byte
// in the name comes out as the text \x1B.
std::string shownPath(const ViewerCommand& command) {
  return command.path == "-" ? "standard input" : printableText(command.path);
}

}  // namespace

bool showsAFile(const ViewerCommand& command) {
  using Action = ViewerCommand::Action;
  return command.action == Action::show || command.action == Action::html;
}

int answerWithoutShowing(const ViewerCommand& command, std::string_view version, ByteSink& output,
                         ByteSink& errors) {
  using Action = ViewerCommand::Action;
  switch (command.action) {
    case Action::help:
      output.write(viewerUsage());
      return output.failed() ? 1 : 0;
    case Action::version:
      output.write(std::string(kProgram) + ' ' + std::string(version) + '\n');
      return output.failed() ? 1 : 0;
    // The showing actions would end here as usage errors with status 2, so callers must have asked
    // showsAFile first.
    case Action::usageError:
    case Action::show:
    case Action::html:
      break;
  }
  complain(errors, command.error);
  errors.write("Try '" + std::string(kProgram) + " --help' for more information.\n");
  return 2;
}

int refuseUnopened(const ViewerCommand& command, int error, ByteSink& errors) {
  complain(errors, shownPath(command) + ": " + std::strerror(error));
  return 1;
}

ShowResult showAsAsked(const ViewerCommand& command, ReadHandle& file,
                       const std::optional<TerminalRendering>& terminal,
                       std::string_view separators, ByteSink& output) {
  std::unique_ptr<RowRenderer> renderer;
  if (command.action == ViewerCommand::Action::html) {
    // With "/\:" as separators, "C:dir\a.bbs" is cut after index 5 and gives "a.bbs"; with "/"
    // alone the backslash stays part of the name. A path without a separator is used whole.
    const std::size_t separator = command.path.find_last_of(separators);
    renderer = std::make_unique<HtmlRenderer>(output, command.path == "-" ? "stdin"
                                                      : separator == std::string::npos
                                                          ? command.path
                                                          : command.path.substr(separator + 1));
  } else if (terminal) {
    renderer = std::make_unique<TerminalRenderer>(output, *terminal);
  } else {
    renderer = std::make_unique<PlainTextRenderer>(output);
  }
  return showDisplayFile(file, *renderer);
}

int statusOfShowing(const ViewerCommand& command, const ShowResult& result, int readError,
                    int writeError, ByteSink& errors) {
  using Outcome = ShowResult::Outcome;
  switch (result.outcome) {
    case Outcome::shown:
      return 0;
    case Outcome::readFailed:
      // Zero means that no error number is known, and strerror(0) would describe no failure at
      // all.
      complain(errors, shownPath(command) + ": " + std::strerror(readError != 0 ? readError : EIO));
      return 1;
    case Outcome::tooMuchToHold:
      // The shift turns bytes into MiB: 8388608 >> 20 is 8.
      complain(errors, shownPath(command) + ": cannot be read twice, and more than " +
                           std::to_string(kHoldLimit >> 20) +
                           " MiB follow its start or last @CLS@; give it as a regular file");
      return 1;
    case Outcome::writeFailed:
      complain(errors, std::string("standard output: ") + std::strerror(writeError));
      return 1;
  }
  return 1;
}

}  // namespace jxkvsx
