#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jxkvsx {

// The built-in caller actions, in the order of the event table below: a new action is a member
// here and a row there.
enum class EventId : std::uint8_t {
  download,
  newsletterRead,
  filesListed,
  personalMailRead,
  compressedViewed,
  tomcatMail,
  newFilesListed,
  bulletinRead,
  remoteLogon,
  localLogon,
  menuHook,
  messagesSearched,
  messagesRead,
  messageLeft,
  doorEntered,
  sysopPaged,
  fastLogin,
  normalLogoff,
  bbsError,
  // Not an action: the number of actions, so a new one is added above and counted here.
  kinds,
};
inline constexpr std::size_t kEventKinds = static_cast<std::size_t>(EventId::kinds);

enum class MatchKind : std::uint8_t { wholeWindow, prefix6 };

struct EventPhrase {
  std::string_view phrase;
  MatchKind matchKind;
  EventId eventId;
};

inline constexpr std::size_t kWindowSize = 10;

// The event table: tested in this order against every window.
inline constexpr EventPhrase kEventTable[] = {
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

// Row i counts action i with a phrase as long as its kind compares: every action has its
// phrase, and no phrase is left without an action.
constexpr bool rowsFollowTheActions() {
  std::size_t row = 0;
  for (const EventPhrase& entry : kEventTable) {
    if (static_cast<std::size_t>(entry.eventId) != row++) return false;
    if (entry.phrase.size() != matchLength(entry.matchKind)) return false;
  }
  return row == kEventKinds;
}
static_assert(rowsFollowTheActions(), "the event table needs one row per action, in order");

}  // namespace jxkvsx
