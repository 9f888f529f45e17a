#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/event_counters.h"

namespace jxkvsx {

enum class MatchKind : std::uint8_t { wholeWindow, prefix6 };

struct EventPhrase {
  std::string_view phrase;
  MatchKind matchKind;
  EventId eventId;
};

inline constexpr std::size_t kWindowSize = 10;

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

// How many bytes from the start of a window a row of the kind compares.
constexpr std::size_t matchLength(MatchKind kind) {
  return kind == MatchKind::wholeWindow ? 10 : 6;
}

}  // namespace jxkvsx
