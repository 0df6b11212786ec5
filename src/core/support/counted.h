#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kivo {

// "1 file", "2 files": the number and the noun, with "s" unless it is 1. Pure.
std::string counted(std::int64_t count, std::string_view noun);

}  // namespace kivo
