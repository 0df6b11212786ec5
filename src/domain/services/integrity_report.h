#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/support/hash.h"

namespace kivo {

// The outcome of checking every snapshot of a project against its record.
// Immutable value.
struct IntegrityReport {
  std::int64_t versionsVerified = 0;  // versions in the catalogue when the check ran
  // In catalogue order: "<version>: missing <path>" or "<version>: hash mismatch <path>".
  std::vector<std::string> problems;

  bool isValid() const { return problems.empty(); }
  bool operator==(const IntegrityReport&) const = default;
};

}  // namespace kivo

template <>
struct std::hash<kivo::IntegrityReport> {
  std::size_t operator()(const kivo::IntegrityReport& report) const noexcept {
    return kivo::hashValues(report.versionsVerified, report.problems);
  }
};
