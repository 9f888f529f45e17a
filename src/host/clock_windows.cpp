#include "host/clock_windows.h"

#include <windows.h>

namespace jxkvsx {

ClockReading HostClock::now() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  ClockReading reading;
  reading.year = local.wYear;
  reading.month = local.wMonth;
  reading.day = local.wDay;
  reading.hour = local.wHour;
  reading.minute = local.wMinute;
  reading.second = local.wSecond > 59 ? 59 : local.wSecond;
  reading.hundredths = local.wMilliseconds / 10;
  return reading;
}

void HostClock::sleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  // Sleep may return up to a timer tick early; the wait is measured and finished here.
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    Sleep(static_cast<DWORD>(end - now));
  }
}

}  // namespace jxkvsx
