#include "terminal/display_choice.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace jxkvsx {
namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool refusedName(std::string_view name) {
  return name.empty() || name == "dumb" || name == "unknown";
}

}  // namespace

bool localeIsUtf8(const char* codeset, const char* localeName) {
  if (codeset != nullptr) {
    const std::string lower = lowerCase(codeset);
    return lower == "utf-8" || lower == "utf8";
  }
  if (localeName == nullptr) return false;
  // A name may carry a modifier after its character set ("de_DE.UTF-8@euro").
  std::string lower = lowerCase(localeName);
  lower = lower.substr(0, lower.find('@'));
  return lower.ends_with(".utf-8") || lower.ends_with(".utf8");
}

TerminalRendering chooseTerminalRendering(const char* term,
                                          const std::optional<TerminalCapabilities>& entry,
                                          const char* colorterm, bool utf8Locale) {
  const std::string_view name = term == nullptr ? "" : term;
  TerminalRendering rendering;
  if (!refusedName(name)) {
    rendering.capabilities = entry ? *entry : builtInXtermCapabilities();
  }
  if (refusedName(name) || !rendering.capabilities.hasCursorAddressing()) {
    // Without cursor control the terminal gets text and line ends only, and its bell.
    TerminalCapabilities plain;
    plain.bell = entry && !entry->bell.empty() ? entry->bell : "\a";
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
  if (!outputIsTerminal) return choice;
  choice.terminal = true;
  choice.rendering = chooseTerminalRendering(term, entry, colorterm, utf8Locale);
  choice.runPage = choice.rendering.capabilities.hasCursorAddressing();
  choice.linuxConsole = term != nullptr && std::string_view(term) == "linux";
  return choice;
}

}  // namespace jxkvsx
