#include "config/configuration.h"

#include <algorithm>
#include <string_view>

#include "base/ascii.h"

namespace jxkvsx {
namespace {

constexpr char kBlank = ' ';
// What Notepad puts before the text of a file saved as "UTF-8 with BOM". No path that works can
// begin with these bytes, as no DOS name holds them.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

void trimLeadingBlanks(std::string& text) {
  text.erase(0, text.find_first_not_of(kBlank));
}

void trimTrailingBlanks(std::string& text) {
  const std::size_t last = text.find_last_not_of(kBlank);
  text.erase(last == std::string::npos ? 0 : last + 1);
}

void cleanSearchText(UserSearch& search) {
  std::string& text = search.searchText;
  trimLeadingBlanks(text);
  trimTrailingBlanks(text);
  std::transform(text.begin(), text.end(), text.begin(), asciiUpper);
  // The cut comes after the trimming, so a blank can stand at the cut.
  if (text.size() > kSearchTextLimit) text.resize(kSearchTextLimit);
  search.searchLength = static_cast<std::int16_t>(text.size());
}

}  // namespace

ConfigStatus readConfiguration(TextFile& file, AnalyzerConfig& config) {
  file.openForInput(kConfigurationFileName);
  file.readLine(config.logPath);
  if (config.logPath.starts_with(kUtf8ByteOrderMark)) {
    config.logPath.erase(0, kUtf8ByteOrderMark.size());
  }
  file.readLine(config.reportPath);
  for (std::size_t k = 0; k < kUserSearches; ++k) {
    if (file.atEnd()) break;
    UserSearch& search = config.searches[k];
    file.readLine(search.label);
    if (file.atEnd()) return ConfigStatus::searchTextMissing;
    file.readLine(search.searchText);
    config.searchesDefined = static_cast<std::int16_t>(k + 1);
    if (search.label.size() > kLabelLimit) search.label.resize(kLabelLimit);
    cleanSearchText(search);
  }
  file.close();
  for (std::string* path : {&config.logPath, &config.reportPath}) {
    trimLeadingBlanks(*path);
    trimTrailingBlanks(*path);
  }
  return ConfigStatus::complete;
}

}  // namespace jxkvsx
