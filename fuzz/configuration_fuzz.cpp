// The configuration reader over arbitrary files: every cleaning invariant holds.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/run_error.h"
#include "config/configuration.h"
#include "testing/fakes.h"

namespace {

// Aborts instead of using assert, so a broken rule still stops the fuzzer in a build with NDEBUG.
void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jxkvsx::testing::MemoryFileSystem files;
  files.addFile("/jxkvsx.cfg", std::string(reinterpret_cast<const char*>(data), size));
  jxkvsx::TextFile file(files, jxkvsx::testing::fakeDrives());
  jxkvsx::AnalyzerConfig config;
  jxkvsx::ConfigStatus status;
  try {
    status = jxkvsx::readConfiguration(file, config);
  } catch (const jxkvsx::RunError& error) {
    // Only these two run errors may end a reading; another number aborts.
    check(error.number() == jxkvsx::err::inputPastEnd ||
          error.number() == jxkvsx::err::illegalFunctionCall);
    return 0;
  }
  // Tested before the early return, so it covers the incomplete statuses too: the file stays open
  // for searchTextMissing and for no other status.
  check(file.isOpen() == (status == jxkvsx::ConfigStatus::searchTextMissing));
  if (status != jxkvsx::ConfigStatus::complete) return 0;
  for (const std::string* path : {&config.logPath, &config.reportPath}) {
    check(path->empty() || (path->front() != ' ' && path->back() != ' '));
  }
  check(config.searchesDefined >= 0 && config.searchesDefined <= 3);
  for (int k = 0; k < 3; ++k) {
    const jxkvsx::UserSearch& search = config.searches[static_cast<std::size_t>(k)];
    check(search.label.size() <= 23);
    check(search.searchText.size() <= 10);
    check(search.searchLength == static_cast<int>(search.searchText.size()));
    // Slots past searchesDefined must be blank; with 1 defined, slots 1 and 2 are held to this,
    // and the length test above already makes their searchLength 0.
    if (k >= config.searchesDefined) {
      check(search.label.empty() && search.searchText.empty());
      continue;
    }
    const std::string& text = search.searchText;
    check(text.empty() || text.front() != ' ');
    // A trailing space may stand only in a text of the full 10 bytes: "ABCDEFGHI " passes, "ABC "
    // aborts.
    check(text.empty() || text.back() != ' ' || text.size() == 10);
    // Rejects ASCII a to z alone; bytes above 127 pass.
    for (char c : text) check(c < 'a' || c > 'z');
  }
  return 0;
}
