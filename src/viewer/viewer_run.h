#pragma once

// The steps of a run of jxkvsx-view that are the same on every host. Each host's main reads the
// command line, opens the file and finds out about the terminal with its own twins, and hands
// the rest to these; error numbers are the C library's (errno), whose words the messages quote.

#include <optional>
#include <string_view>

#include "console/byte_sink.h"
#include "files/file_system.h"
#include "terminal/display_choice.h"
#include "viewer/display_stream.h"
#include "viewer/viewer_command.h"

namespace jxkvsx {

// Whether the command shows a file (on the terminal, as text or as a page), or only answers.
bool showsAFile(const ViewerCommand& command);

// Answers a command that shows no file: --help and --version on `output` (status 0, or 1 when it
// could not be written), a usage error on `errors` (status 2). `version` is the program's.
int answerWithoutShowing(const ViewerCommand& command, std::string_view version, ByteSink& output,
                         ByteSink& errors);

// Says on `errors` why the file could not be opened (`error`); the status, 1.
int refuseUnopened(const ViewerCommand& command, int error, ByteSink& errors);

// Shows `file` on `output` as the command asks: an HTML page, titled with the file's name after
// the last of `separators` (the host's) in its path; else on a terminal, whose rendering
// `terminal` is, in its sequences; else as plain UTF-8 text.
ShowResult showAsAsked(const ViewerCommand& command, ReadHandle& file,
                       const std::optional<TerminalRendering>& terminal,
                       std::string_view separators, ByteSink& output);

// The status of the showing, 0 when it was shown whole, and otherwise 1 and its message on
// `errors`: a failed read with `readError` (EIO when the host gave none), a file too long to
// hold, a failed write with `writeError`.
int statusOfShowing(const ViewerCommand& command, const ShowResult& result, int readError,
                    int writeError, ByteSink& errors);

}  // namespace jxkvsx
