/*
 * Turns exceptions into display text, choosing the wording by the exception's dynamic type.
 */
#include "core/support/errors.h"

#include <filesystem>
#include <system_error>

#include "core/support/path_text.h"

namespace kivo {

std::string displayText(const std::exception& error) {
  if (const auto* own = dynamic_cast<const KivoError*>(&error)) {
    return own->prefix() + own->message();
  }
  // Built from the code and paths, as "message: path1 -> path2", because the wording of what()
  // differs between libraries.
  if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
    std::string text = fs->code().message();
    if (!fs->path1().empty()) text += ": " + pathText(fs->path1());
    if (!fs->path2().empty()) text += " -> " + pathText(fs->path2());
    return text;
  }
  return error.what();
}

std::string currentExceptionText() {
  try {
    // Rethrows the exception being handled to learn its type; with none in flight, this would call
    // std::terminate.
    throw;
  } catch (const std::exception& error) {
    return displayText(error);
  } catch (...) {
    return "Unknown error";
  }
}

}  // namespace kivo
