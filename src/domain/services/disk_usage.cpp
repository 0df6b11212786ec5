#include "domain/services/disk_usage.h"

#include <array>
#include <string_view>

namespace kivo {

std::string DiskUsage::readable() const {
  constexpr std::array<std::string_view, 5> kUnits = {"B", "KB", "MB", "GB", "TB"};
  // Integer arithmetic on bytes / 1024^unit keeps the rounding exact: a double
  // scaled by ten could land just beside a half and round the wrong way.
  const __int128 amount = bytes < 0 ? 0 : bytes;
  std::size_t unit = 0;
  __int128 divisor = 1;
  while (amount >= divisor * 1024 && unit + 1 < kUnits.size()) {
    divisor *= 1024;
    ++unit;
  }
  const bool whole = amount >= divisor * 100;
  const __int128 scale = whole ? 1 : 10;
  const auto rounded = static_cast<long long>((amount * scale * 2 + divisor) / (divisor * 2));
  std::string text = whole ? std::to_string(rounded)
                           : std::to_string(rounded / 10) + "." + std::to_string(rounded % 10);
  return text + " " + std::string(kUnits[unit]);
}

}  // namespace kivo
