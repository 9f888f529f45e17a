/*
 * Turns the command line's words into one ViewerCommand and makes words quoted in messages
 * printable. The parser walks the words once, gathering files and the html flag, and returns at
 * the first help, version or unknown option; files are counted only after the walk. Its errors
 * quote words through printableText, which asks utf8Length which bytes from 80h up may stay.
 */
#include "viewer/viewer_command.h"

namespace jxkvsx {

ViewerCommand parseViewerArguments(const std::vector<std::string_view>& arguments) {
  ViewerCommand command;
  bool html = false;
  bool optionsEnded = false;
  std::vector<std::string_view> files;
  for (const std::string_view argument : arguments) {
    // A lone "-" has size 1, so it counts as a file; after "--" every word does, so "-- --html"
    // names the file "--html".
    const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
    if (!isOption) {
      files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      return {ViewerCommand::Action::help, "", ""};
    } else if (argument == "--version") {
      return {ViewerCommand::Action::version, "", ""};
    } else if (argument == "--html") {
      html = true;
    } else {
      return {ViewerCommand::Action::usageError, "",
              "unknown option '" + printableText(argument) + "'"};
    }
  }
  // Reached only when no word returned early, so "a b --help" gives help and not the extra operand
  // error.
  if (files.empty()) return {ViewerCommand::Action::usageError, "", "missing file operand"};
  if (files.size() > 1) {
    return {ViewerCommand::Action::usageError, "",
            "extra operand '" + printableText(files[1]) + "'"};
  }
  command.action = html ? ViewerCommand::Action::html : ViewerCommand::Action::show;
  command.path = std::string(files[0]);
  return command;
}

std::string viewerUsage() {
  return "Usage: jxkvsx-view [--html] FILE\n"
         "Shows a BBS display file (code page 437 text with the display codes @CLS@ and @XY@)\n"
         "as a caller's 80-column colour terminal shows it. On a terminal it is drawn in\n"
         "colour; when standard output is not a terminal it is written as plain UTF-8 text.\n"
         "FILE \"-\" reads standard input; input that cannot be read twice (a pipe) is held\n"
         "from its last @CLS@ on, up to 8 MiB.\n"
         "\n"
         "  --html     write one self-contained HTML page of the screen instead\n"
         "  -h, --help show this help and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "Exit status: 0 when shown, 1 when the file cannot be read or held or the output\n"
         "written, 2 for a usage error.\n";
}

namespace {

// The length of the UTF-8 sequence that `text` starts with, or 0 when it starts with none.
std::size_t utf8Length(std::string_view text) {
  // `text` must not be empty, as its first byte is read unchecked; printableText's loop ensures
  // that.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t minimum = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    minimum = 0x80;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    minimum = 0x800;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    minimum = 0x10000;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 2h, then 82h, then 20ACh.
    value = value << 6 | (next & 0x3F);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  // The C1 controls, U+0080 to U+009F, are controls in UTF-8 too.
  const bool control = value <= 0x9F;
  // The lead byte alone does not rule out E0 80 80, whose value 0 is below the minimum 800h, or F4
  // 90 80 80, which gives 110000h.
  if (value < minimum || value > 0x10FFFF || surrogate || control) return 0;
  return length;
}

}  // namespace

std::string printableText(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    std::size_t keep = byte >= 0x20 && byte < 0x7F ? 1 : byte >= 0x80 ? utf8Length(text) : 0;
    if (keep == 0) {
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0xF];
      // Only the lead byte is consumed, so the bytes after it are judged afresh: a cut E2 82
      // becomes \xE2 and then \x82.
      keep = 1;
    } else {
      shown.append(text.substr(0, keep));
    }
    text.remove_prefix(keep);
  }
  return shown;
}

}  // namespace jxkvsx
