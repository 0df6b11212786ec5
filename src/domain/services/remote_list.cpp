/*
 * Keeps the list of off-site copies as one JSON record at the vault root and checks the names
 * given to them. Reading turns the whole record into entries or fails, and writing replaces the
 * whole record, so a change means reading the list, altering it and writing it back under the
 * vault lock. Neither direction checks names; requireRemoteName has to be called separately.
 */
#include "domain/services/remote_list.h"

#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/path_text.h"

namespace fs = std::filesystem;

namespace kivo {

fs::path remotesFile(const VaultPaths& paths) { return paths.getVaultRoot() / "remotes.json"; }

std::vector<RemoteEntry> readRemotes(const VaultPaths& paths) {
  const fs::path file = remotesFile(paths);
  // Looks at a link itself, not its target, so a dangling link goes on to be read instead of
  // passing for an empty list.
  if (!fs::exists(fs::symlink_status(file))) return {};
  const Json record = readJsonFile(file);
  // A record that is not an object takes end() and so fails the same check as one without a list.
  const auto list = record.is_object() ? record.find("remotes") : record.end();
  if (list == record.end() || !list->is_array()) throw FormatError("The record of remotes " + pathText(file) + " is damaged.");
  std::vector<RemoteEntry> remotes;
  for (const Json& item : *list) {
    // One incomplete entry fails the whole read, so a caller that writes the list back cannot
    // silently drop it.
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("location") ||
        !item["location"].is_string()) {
      throw FormatError("The record of remotes " + pathText(file) + " is damaged.");
    }
    remotes.push_back({item["name"].get<std::string>(), item["location"].get<std::string>()});
  }
  return remotes;
}

void writeRemotes(const VaultPaths& paths, const std::vector<RemoteEntry>& remotes) {
  Json list = Json::array();
  for (const RemoteEntry& remote : remotes) list.push_back(Json{{"name", remote.name}, {"location", remote.location}});
  atomicWrite(remotesFile(paths), toPrettyJson(Json{{"remotes", list}}));
}

void requireRemoteName(const std::string& name) {
  const auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  };
  // Plain ASCII ranges, independent of the locale; the length counts bytes.
  bool ok = !name.empty() && name.size() <= 64 && allowed(name.front()) && name.front() != '.' && name.front() != '-' &&
            name.front() != '_';
  for (char c : name) ok = ok && allowed(c);
  if (!ok) {
    throw InputError("A remote's name is 1 to 64 letters, digits, '.', '_' or '-', starting with a letter or digit: " +
                     name);
  }
}

}  // namespace kivo
