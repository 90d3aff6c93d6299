/*
 * A single system clock reading supplies the local time and the hundredths, so the packed parts
 * belong to one instant.
 */
#include "pc/dos/host_clock.h"

#include <chrono>
#include <ctime>

namespace pc {

uint32_t HostTimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto hundredths =
      static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
                            1000 / 10);
  // 13:45:30.27 gives cx 0x0D2D and dx 0x1E1B, returned as 0x1E1B0D2D.
  const uint32_t cx = static_cast<uint32_t>(local.tm_hour) << 8 | static_cast<uint32_t>(local.tm_min);
  const uint32_t dx = static_cast<uint32_t>(local.tm_sec) << 8 | hundredths;
  return dx << 16 | cx;
}

}  // namespace pc
