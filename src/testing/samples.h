#pragma once

// The sample data under examples/ and the error trap's messages as the operator reads them, for
// the tests of whole runs.

#include <string>
#include <string_view>

namespace jxkvsx::testing {

// The trap's message for error 53, as it reaches the start page ("\n" for each line end).
inline constexpr std::string_view kMissingFileText =
    "A file(s) specified in JXKVSX.CFG does not exist... aborting...\n";

// The trap's general message for error `number`, as it reaches the start page.
std::string generalMessageText(int number);

// The three lines of the not-enough-data screen, as they reach the start page when no key can
// come to dismiss them.
inline constexpr std::string_view kNotEnoughDataText =
    "Not enough data was included in the CFG file.  Be sure that for every\n"
    "User-defined search variable, a search string is present, and vice\n"
    "versa.\n";

// A file under examples/, as bytes.
std::string sampleFile(const std::string& name);

// The first `count` lines of a text whose lines end in CR LF, with their line ends.
std::string firstLines(const std::string& text, int count);

// The sample configuration with its second line, the report path, replaced by `reportPath`.
std::string sampleConfigurationWithReport(const std::string& reportPath);

// A report with the date and the time on its date line replaced by "mm-dd-yyyy at hh:mm:ss", for
// comparing reports of runs whose clocks do not stand still.
std::string withoutDateAndTime(std::string report);

}  // namespace jxkvsx::testing
