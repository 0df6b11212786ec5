/*
 * Formats a byte count by choosing a unit and computing whole tenths of it.
 */
#include "core/support/byte_size_text.h"

namespace kivo {

std::string byteSizeText(std::int64_t bytes) {
  constexpr std::int64_t kKiB = 1024;
  constexpr std::int64_t kMiB = kKiB * 1024;
  constexpr std::int64_t kGiB = kMiB * 1024;
  if (bytes < 0) bytes = 0;
  if (bytes < kKiB) return std::to_string(bytes) + " B";
  // Chosen before rounding, so 1048575 bytes stay in KB and read "1024.0 KB".
  const std::int64_t unit = bytes < kMiB ? kKiB : bytes < kGiB ? kMiB : kGiB;
  const char* suffix = unit == kKiB ? " KB" : unit == kMiB ? " MB" : " GB";
  // Tenths of the unit, rounded half up, in exact integer arithmetic.
  const auto tenths = static_cast<std::int64_t>((static_cast<__int128>(bytes) * 20 + unit) / (2 * unit));
  // 1536 bytes give (30720 + 1024) / 2048 = 15 tenths, "1.5 KB".
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + suffix;
}

}  // namespace kivo
