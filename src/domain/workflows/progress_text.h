#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/support/work_progress.h"

namespace kivo {

// "120/2,000 files · 4.1 MB/80.0 MB · about 12 s left" (the bytes only when
// the phase counts any, the last part only with an estimate, "less than a
// second left" below one second). Pure.
std::string progressText(const WorkProgress& progress, std::optional<std::chrono::seconds> timeLeft);

}  // namespace kivo
