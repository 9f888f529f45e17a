#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/text_file.h"

namespace jxkvsx {

// The user searches a configuration can define.
inline constexpr std::size_t kUserSearches = 3;
inline constexpr std::size_t kLabelLimit = 23;
inline constexpr std::size_t kSearchTextLimit = 10;

struct UserSearch {
  std::string label;       // 0 to 23 bytes
  std::string searchText;  // 0 to 10 bytes, trimmed, a-z upper-cased
  std::int16_t searchLength = 0;
};

struct AnalyzerConfig {
  std::string logPath;
  std::string reportPath;
  std::array<UserSearch, kUserSearches> searches;
  std::int16_t searchesDefined = 0;  // searches 1 to searchesDefined are in use
};

enum class ConfigStatus { complete, searchTextMissing };

inline constexpr const char* kConfigurationFileName = "jxkvsx.cfg";

// Reads "jxkvsx.cfg" of the current directory through `file` and fills `config`; a UTF-8
// byte-order mark at the start of the file is no part of the log path. On
// `complete` the file is closed; on `searchTextMissing` (a label is the last line) it is left
// open for the end of the run to close. File failures raise RunError.
ConfigStatus readConfiguration(TextFile& file, AnalyzerConfig& config);

}  // namespace jxkvsx
