/*
 * Gives the same fixed path and name limits for every location.
 */
#include "core/platform/file_system_limits.h"

namespace kivo {

std::size_t maxPathBytes(const std::filesystem::path&) { return 32767; }
std::size_t maxNameBytes(const std::filesystem::path&) { return 255; }

}  // namespace kivo
