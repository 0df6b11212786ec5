#include "core/platform/file_names.h"

namespace kivo {

// Adds no naming rule of this system's own: every name passes.
std::optional<std::string> systemNameProblem(std::string_view) { return std::nullopt; }

}  // namespace kivo
