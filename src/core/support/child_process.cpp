/*
 * Words the error for a program that cannot be started, and filters this process's environment for
 * a child.
 */
#include "core/support/child_process.h"

#include "core/platform/environment.h"

namespace kivo {

ProgramMissingError::ProgramMissingError(std::string program, const std::string& reason)
    : GeneralError(program + " cannot be started: " + reason + "."), program_(std::move(program)) {}

std::vector<std::string> inheritedEnvironment(const std::function<bool(const std::string& name)>& drop) {
  std::vector<std::string> result;
  for (std::string& entry : environmentEntries()) {
    const std::size_t equals = entry.find('=');
    // The name ends at the first "=": for "A=b=c", drop is asked about "A". Entries without "="
    // are left out.
    if (equals == std::string::npos || drop(entry.substr(0, equals))) continue;
    result.push_back(std::move(entry));
  }
  return result;
}

}  // namespace kivo
