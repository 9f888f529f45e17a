#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/event_counters.h"
#include "config/configuration.h"
#include "config/text_file.h"

namespace jxkvsx {

enum class MatchKind : std::uint8_t { wholeWindow, prefix6 };

struct EventPhrase {
  std::string_view phrase;
  MatchKind matchKind;
  EventId eventId;
};

inline constexpr std::size_t kWindowSize = 10;
inline constexpr std::int16_t kLineTotalCap = 300;

// The event table: tested in this order against every window.
inline constexpr EventPhrase kEventTable[kEventKinds] = {
    {"DOWNLOADED", MatchKind::wholeWindow, EventId::download},
    {"NEWSLETTER", MatchKind::wholeWindow, EventId::newsletterRead},
    {"LISTED FIL", MatchKind::wholeWindow, EventId::filesListed},
    {"READ NEW P", MatchKind::wholeWindow, EventId::personalMailRead},
    {"COMPRESSED", MatchKind::wholeWindow, EventId::compressedViewed},
    {"TOMCAT MAI", MatchKind::wholeWindow, EventId::tomcatMail},
    {"LISTED NEW", MatchKind::wholeWindow, EventId::newFilesListed},
    {"BULLETIN #", MatchKind::wholeWindow, EventId::bulletinRead},
    {"BPS ON", MatchKind::prefix6, EventId::remoteLogon},
    {"ON LOCALLY", MatchKind::wholeWindow, EventId::localLogon},
    {"MENU HOOK ", MatchKind::wholeWindow, EventId::menuHook},
    {"SEARCH MES", MatchKind::wholeWindow, EventId::messagesSearched},
    {"READ MESSA", MatchKind::wholeWindow, EventId::messagesRead},
    {"LINE MESSA", MatchKind::wholeWindow, EventId::messageLeft},
    {"DOOR #", MatchKind::prefix6, EventId::doorEntered},
    {"PAGED SYSO", MatchKind::wholeWindow, EventId::sysopPaged},
    {"FAST LOGIN", MatchKind::wholeWindow, EventId::fastLogin},
    {"SIGNED OFF", MatchKind::wholeWindow, EventId::normalLogoff},
    {"BBS ERROR ", MatchKind::wholeWindow, EventId::bbsError},
};

// The count pass: reads the whole log and returns the number of lines after the first two,
// capped at 300. Raises 62 for a log of fewer than three lines. Leaves the file closed.
std::int16_t countLogLines(TextFile& file, std::string_view logPath);

// Called after every line the scan pass reads, with the lines read so far.
using LineObserver = std::function<void(std::int16_t linesScanned)>;

// The scan pass: reads lines 1 to lineTotal + 1 (fewer at the end of the log), tallying every
// 10-byte window of each into `counters`. Leaves the file closed.
void scanLog(TextFile& file, std::string_view logPath, const AnalyzerConfig& config,
             std::int16_t lineTotal, EventCounters& counters, std::int16_t& linesScanned,
             const LineObserver& afterLine);

// Tests one upper-cased window against the event table and the defined searches.
void tallyWindow(std::string_view window, const AnalyzerConfig& config, EventCounters& counters);

// Tallies the windows of whole lines with the same counts as tallyWindow applied to each
// window. It compares 16 window starts at a time with each phrase and search, byte position by
// byte position, with no branch that depends on the text.
class WindowMatcher {
 public:
  explicit WindowMatcher(const AnalyzerConfig& config);
  // Tallies every window of one line as read from the log (leading blanks not yet removed).
  void tallyLine(std::string_view line, EventCounters& counters);

  struct Candidate {
    std::array<char, kWindowSize> text{};
    std::uint8_t length = 0;   // 1 to 10
    std::uint8_t counter = 0;  // an EventId, or kEventKinds + the search's index
  };
  static constexpr std::size_t kMaxCandidates = kEventKinds + kUserSearches;

 private:
  std::array<Candidate, kMaxCandidates> candidates_{};
  std::size_t candidateCount_ = 0;
  // Searches with an empty text, which count every window.
  std::array<bool, kUserSearches> matchesAll_{};
  std::string upper_;
};

// Tallies every window of one line as read from the log (leading blanks not yet removed).
void tallyLine(std::string_view line, const AnalyzerConfig& config, EventCounters& counters);

}  // namespace jxkvsx
