/*
 * Builds the texts that whole-run tests feed in and compare: sample files read as bytes, a
 * configuration derived from one, and reports with their changing part masked.
 */
#include "testing/samples.h"

#include <fstream>
#include <sstream>

namespace jxkvsx::testing {

std::string generalMessageText(int number) {
  return "Unspecified error has occurred.... Error  " + std::to_string(number) +
         " \nPlease check the location of all files, and whether the drive is ready.\n";
}

std::string sampleFile(const std::string& name) {
  // Binary mode keeps CR LF intact, which firstLines and sampleConfigurationWithReport search for.
  std::ifstream file(std::string(JXKVSX_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string firstLines(const std::string& text, int count) {
  std::size_t end = 0;
  for (int line = 0; line < count && end < text.size(); ++line) {
    // For "a\r\nb\r\nc" and count 2, end goes 0, 3, 6; a last line without CR LF is taken whole.
    const std::size_t lineEnd = text.find("\r\n", end);
    end = lineEnd == std::string::npos ? text.size() : lineEnd + 2;
  }
  return text.substr(0, end);
}

std::string sampleConfigurationWithReport(const std::string& reportPath) {
  const std::string config = sampleFile("jxkvsx.cfg");
  const std::size_t first = config.find("\r\n") + 2;
  // Points at the second line's own CR LF, so that line end stays after the new path.
  const std::size_t second = config.find("\r\n", first);
  return config.substr(0, first) + reportPath + config.substr(second);
}

std::string withoutDateAndTime(std::string report) {
  constexpr std::string_view kDateLine = "Log processed ";
  constexpr std::string_view kMask = "mm-dd-yyyy at hh:mm:ss";
  const std::size_t at = report.find(kDateLine);
  // A date line too short for the mask is left as it is.
  if (at != std::string::npos && at + kDateLine.size() + kMask.size() <= report.size()) {
    report.replace(at + kDateLine.size(), kMask.size(), kMask);
  }
  return report;
}

}  // namespace jxkvsx::testing
