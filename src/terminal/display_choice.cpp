/*
 * Settles how output is shown from values its caller has already read: TERM, its terminfo entry,
 * COLORTERM and the locale. chooseDisplay stops at once when output is not a terminal; otherwise
 * chooseTerminalRendering picks the sequences first, because colours, characters and the run page
 * all depend on them.
 */
#include "terminal/display_choice.h"

#include <string>

#include "base/ascii.h"

namespace jxkvsx {
namespace {

bool refusedName(std::string_view name) {
  return name.empty() || name == "dumb" || name == "unknown";
}

}  // namespace

bool localeIsUtf8(const char* codeset, const char* localeName) {
  if (codeset != nullptr) {
    const std::string upper = asciiUpperCase(codeset);
    return upper == "UTF-8" || upper == "UTF8";
  }
  if (localeName == nullptr) return false;
  // A name may carry a modifier after its character set ("de_DE.UTF-8@euro").
  std::string upper = asciiUpperCase(localeName);
  // Without a modifier find returns npos, and substr then keeps the whole name.
  upper = upper.substr(0, upper.find('@'));
  return upper.ends_with(".UTF-8") || upper.ends_with(".UTF8");
}

TerminalRendering chooseTerminalRendering(const char* term,
                                          const std::optional<TerminalCapabilities>& entry,
                                          const char* colorterm, bool utf8Locale) {
  const std::string_view name = term == nullptr ? "" : term;
  TerminalRendering rendering;
  if (!refusedName(name)) {
    rendering.capabilities = entry ? *entry : builtInXtermCapabilities();
  }
  // The name is tested again because a refused one leaves the default xterm sequences in place,
  // and those can address the cursor.
  if (refusedName(name) || !rendering.capabilities.hasCursorAddressing()) {
    // Without cursor control the terminal gets text and line ends only, and its bell.
    TerminalCapabilities plain;
    plain.bell = entry && !entry->bell.empty() ? entry->bell : "\a";
    // The line-drawing set is not considered here, since switching to it takes control sequences.
    return TerminalRendering{plain, ColourMode::none,
                             utf8Locale ? CharacterSet::utf8 : CharacterSet::ascii};
  }
  rendering.colourMode = colourModeFor(
      rendering.capabilities,
      colorterm == nullptr ? std::nullopt : std::optional<std::string_view>(colorterm));
  if (utf8Locale) {
    rendering.characters = CharacterSet::utf8;
  } else {
    rendering.characters =
        rendering.capabilities.hasLineDrawing() ? CharacterSet::lineDrawing : CharacterSet::ascii;
  }
  return rendering;
}

DisplayChoice chooseDisplay(bool outputIsTerminal, const char* term,
                            const std::optional<TerminalCapabilities>& entry, const char* colorterm,
                            bool utf8Locale) {
  DisplayChoice choice;
  // The rendering keeps its defaults, so its colour mode says nothing about the output.
  if (!outputIsTerminal) return choice;
  choice.terminal = true;
  choice.rendering = chooseTerminalRendering(term, entry, colorterm, utf8Locale);
  choice.runPage = choice.rendering.capabilities.hasCursorAddressing();
  return choice;
}

}  // namespace jxkvsx
