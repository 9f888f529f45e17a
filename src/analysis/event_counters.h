#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/event_table.h"
#include "config/configuration.h"

namespace jxkvsx {

// A count stops here rather than wrapping to a negative number.
inline constexpr std::int16_t kCountLimit = 32767;

struct EventCounters {
  std::array<std::int16_t, kEventKinds> eventCount{};
  std::array<std::int16_t, kUserSearches> searchCount{};

  std::int16_t& operator[](EventId id) { return eventCount[static_cast<std::size_t>(id)]; }
  std::int16_t operator[](EventId id) const { return eventCount[static_cast<std::size_t>(id)]; }
};

// Adds one to a count, which stays at kCountLimit once there.
inline void addOne(std::int16_t& count) {
  if (count < kCountLimit) ++count;
}

}  // namespace jxkvsx
