/*
 * Reads and writes the log of off-site copies as one JSON file at the vault root. Reading is
 * lenient: a file that cannot be parsed gives an empty log, and an entry without a usable time or
 * remote is dropped while its neighbours stay. Writing replaces the whole file with the lists
 * given, so a caller adding an entry reads the log, changes it and writes it back.
 */
#include "domain/services/copy_log.h"

#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/support/json.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

const char* actionName(CopyFailure::Action action) { return action == CopyFailure::Action::check ? "check" : "push"; }

// A missing key and a value of another type both read as empty text, so a number under "remote"
// drops the entry instead of throwing.
std::string text(const Json& item, const char* key) {
  const auto found = item.find(key);
  return found != item.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<LocalDateTime> time(const Json& item) { return LocalDateTime::tryParse(text(item, "at")); }

const Json& list(const Json& record, const char* key) {
  // Static because the result is returned by reference: the fallback must outlive the call.
  static const Json none = Json::array();
  const auto found = record.find(key);
  return found != record.end() && found->is_array() ? *found : none;
}

}  // namespace

fs::path copyLogFile(const VaultPaths& paths) { return paths.getVaultRoot() / "offsite_log.json"; }

CopyLog readCopyLog(const VaultPaths& paths) {
  const fs::path file = copyLogFile(paths);
  if (!fs::exists(fs::symlink_status(file))) return {};
  Json record;
  try {
    record = readJsonFile(file);
  } catch (const std::exception&) {
    return {};
  }
  if (!record.is_object()) return {};
  CopyLog log;
  // Entries that do not read (no time, no remote) are left out one by one.
  for (const Json& item : list(record, "copies")) {
    // An item that is no object gets no time, so the condition below stops before it looks for
    // keys in it.
    const std::optional<LocalDateTime> at = item.is_object() ? time(item) : std::nullopt;
    if (at && !text(item, "project_id").empty() && !text(item, "remote").empty()) {
      log.copies.push_back({text(item, "project_id"), text(item, "remote"), *at, text(item, "version")});
    }
  }
  for (const Json& item : list(record, "checks")) {
    const std::optional<LocalDateTime> at = item.is_object() ? time(item) : std::nullopt;
    if (at && !text(item, "remote").empty()) log.checks.push_back({text(item, "remote"), *at});
  }
  for (const Json& item : list(record, "failures")) {
    const std::optional<LocalDateTime> at = item.is_object() ? time(item) : std::nullopt;
    // The project is not required here, since a failed check has none.
    if (!at || text(item, "remote").empty()) continue;
    // Any text but "check", a missing action included, reads as a push.
    const CopyFailure::Action action =
        text(item, "action") == "check" ? CopyFailure::Action::check : CopyFailure::Action::push;
    log.failures.push_back({text(item, "project_id"), text(item, "remote"), action, *at, text(item, "message")});
  }
  return log;
}

// Neither merges with the file nor looks for duplicates: entries that reading dropped vanish from
// the file here, and keeping one entry per project and remote is the caller's part.
void writeCopyLog(const VaultPaths& paths, const CopyLog& log) {
  Json copies = Json::array();
  for (const CopyLogEntry& each : log.copies) {
    copies.push_back(Json{
        {"project_id", each.projectId}, {"remote", each.remote}, {"at", each.at.toIso()}, {"version", each.version}});
  }
  Json checks = Json::array();
  for (const CheckLogEntry& each : log.checks) checks.push_back(Json{{"remote", each.remote}, {"at", each.at.toIso()}});
  Json failures = Json::array();
  for (const CopyFailure& each : log.failures) {
    failures.push_back(Json{{"project_id", each.projectId},
                            {"remote", each.remote},
                            {"action", actionName(each.action)},
                            {"at", each.at.toIso()},
                            {"message", each.message}});
  }
  atomicWrite(copyLogFile(paths), toPrettyJson(Json{{"copies", copies}, {"checks", checks}, {"failures", failures}}));
}

}  // namespace kivo
