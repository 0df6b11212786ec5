/*
 * Makes the names that mark an entry as temporary or as trash, recognises them again, and moves
 * entries out of sight before deleting them. uniqueTempPath and mayBeInUse are two halves of one
 * format: the second parses what the first writes, so they must change together. Deletion has two
 * steps, a rename that may throw and then a removal whose errors are dropped.
 */
#include "core/filesystem/temp_names.h"

#include <cerrno>
#include <charconv>

#include "core/filesystem/durability.h"
#include "core/filesystem/remove_tree.h"
#include "core/platform/directory_entries.h"
#include "core/platform/process_id.h"
#include "core/support/path_text.h"
#include "core/support/uuid.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kTrashPrefix = ".trash-";
constexpr std::size_t kRandomDigits = 16;

}  // namespace

std::string randomSuffix() {
  std::string hex;
  for (char c : uuidV4()) {
    if (c != '-') hex += c;
  }
  return hex.substr(0, kRandomDigits);
}

fs::path uniqueTempPath(const fs::path& target) {
  fs::path temp = target;
  temp += "." + std::to_string(currentProcessId()) + "-" + randomSuffix() + std::string(kTempSuffix);
  return temp;
}

bool isTempName(std::string_view name) { return name.ends_with(kTempSuffix); }

// Each parse failure answers true, so an unfamiliar name is kept. For
// "a.json.42-0123456789abcdef.tmp" the tag is "42-0123456789abcdef": the dash is at 2, 19 - 2 - 1
// = 16 digits follow, and process 42 decides.
bool mayBeInUse(std::string_view name) {
  if (!isTempName(name)) return true;
  name.remove_suffix(kTempSuffix.size());
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return true;
  const std::string_view tag = name.substr(dot + 1);  // "<pid>-<random>"
  const std::size_t dash = tag.find('-');
  if (dash == std::string_view::npos || tag.size() - dash - 1 != kRandomDigits) return true;
  ProcessId pid = 0;
  const auto [end, error] = std::from_chars(tag.data(), tag.data() + dash, pid);
  // The number must fill everything before the dash; "42x" stops early and an overflowing id
  // reports an error, so both count as in use.
  if (error != std::errc() || end != tag.data() + dash || pid <= 0) return true;
  return processMayBeRunning(pid);
}

std::string trashName(std::string_view prefix) {
  return std::string(kTrashPrefix) + std::string(prefix) + "-" + randomSuffix();
}

bool isTrashName(std::string_view name) { return name.starts_with(kTrashPrefix); }

std::optional<fs::path> moveToTrash(const fs::path& entry) {
  const fs::path trash = entry.parent_path() / pathFromText(trashName(pathText(entry.filename())));
  // The platform's rename, so that Windows' retries while another program
  // holds the entry open apply.
  if (renamePath(entry, trash)) {
    // Once the caller goes on, the entry must not come back after a power cut.
    syncDirectory(entry.parent_path());
    return trash;
  }
  // errno is read before any other call can overwrite it.
  const std::error_code error(errno, std::generic_category());
  if (error == std::errc::no_such_file_or_directory) return std::nullopt;
  throw fs::filesystem_error("cannot move to trash", entry, error);
}

void removeAbandonedTree(const fs::path& entry) {
  std::error_code ignored;
  removeTree(entry, ignored);
}

// A failed rename throws before anything is deleted, and a missing entry leaves nothing to do.
void discardTree(const fs::path& entry) {
  if (auto trash = moveToTrash(entry)) removeAbandonedTree(*trash);
}

}  // namespace kivo
