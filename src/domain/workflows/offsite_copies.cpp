#include "domain/workflows/offsite_copies.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <utility>

#include "core/filesystem/file_io.h"
#include "core/filesystem/json_file.h"
#include "core/filesystem/path_rules.h"
#include "core/filesystem/vault_lock.h"
#include "core/filesystem/vault_paths.h"
#include "core/filesystem/work_folder.h"
#include "core/platform/file_status.h"
#include "core/support/base64.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "core/support/sha256.h"
#include "core/vault/vault.h"
#include "domain/services/project_tools_service.h"
#include "domain/services/vault_recovery.h"
#include "domain/services/version_catalogue.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

constexpr const char* kHost = "kivo";
constexpr const char* kManifestFile = "kivo-project.json";
constexpr const char* kManifestTag = "kivo-records";

// The project files a manifest carries, by their names in the project folder.
// The project's records a copy carries, by the name they travel under.
const std::array<std::pair<const char*, fs::path (VaultPaths::*)(std::string_view) const>, 4> kRecords{{
    {"meta.json", &VaultPaths::getProjectMeta},
    {"goals.json", &VaultPaths::getGoalsFile},
    {"notes.md", &VaultPaths::getNotesFile},
    {"history.jsonl", &VaultPaths::getHistoryFile},
}};

std::vector<std::pair<std::string, fs::path>> recordFiles(const VaultPaths& paths, const std::string& projectId) {
  std::vector<std::pair<std::string, fs::path>> files;
  for (const auto& [name, location] : kRecords) files.emplace_back(name, (paths.*location)(projectId));
  return files;
}

std::string projectTag(const std::string& projectId) { return "kivo-project=" + projectId; }

struct ManifestVersion {
  std::string version;
  std::string recordSha256;
};

struct Manifest {
  std::string projectId;
  std::map<std::string, std::string> records;  // file name → bytes
  std::vector<ManifestVersion> versions;
};

std::string encodeManifest(const Manifest& manifest) {
  Json records = Json::object();
  for (const auto& [name, bytes] : manifest.records) records[name] = base64Encode(bytes);
  Json versions = Json::array();
  for (const ManifestVersion& each : manifest.versions) {
    versions.push_back(Json{{"version", each.version}, {"record_sha256", each.recordSha256}});
  }
  return toPrettyJson(
      Json{{"format", 1}, {"project_id", manifest.projectId}, {"records", records}, {"versions", versions}});
}

[[noreturn]] void untrusted(const std::string& projectId, const std::string& problem) {
  throw GeneralError("The off-site copy of " + projectId + " cannot be trusted: " + problem + ". Nothing was pulled.");
}

bool isHexDigest(const std::string& text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A manifest as a remote gives it: untrusted, so every name and digest is
// checked before it is joined onto a path.
Manifest decodeManifest(const std::string& text, const std::string& projectId) {
  Json json;
  try {
    json = parseJson(text);
  } catch (const std::exception&) {
    untrusted(projectId, "its manifest is not JSON");
  }
  if (!json.is_object() || json.value("format", 0) != 1 || json.value("project_id", "") != projectId ||
      !json.contains("records") || !json["records"].is_object() || !json.contains("versions") ||
      !json["versions"].is_array()) {
    untrusted(projectId, "its manifest is not one of this project");
  }
  Manifest manifest;
  manifest.projectId = projectId;
  std::vector<std::string> known;
  for (const auto& [name, location] : kRecords) known.push_back(name);
  for (const auto& [name, value] : json["records"].items()) {
    std::optional<std::string> bytes = value.is_string() ? base64Decode(value.get<std::string>()) : std::nullopt;
    if (std::find(known.begin(), known.end(), name) == known.end() || !bytes) {
      untrusted(projectId, "its manifest holds an unknown record " + name);
    }
    manifest.records[name] = std::move(*bytes);
  }
  if (!manifest.records.count("meta.json")) untrusted(projectId, "its manifest holds no project record");
  for (const Json& item : json["versions"]) {
    ManifestVersion each{item.is_object() ? item.value("version", "") : "",
                         item.is_object() ? item.value("record_sha256", "") : ""};
    if (!isPlainSegment(each.version) || each.version.find(',') != std::string::npos || !isHexDigest(each.recordSha256)) {
      untrusted(projectId, "its manifest names a version badly");
    }
    manifest.versions.push_back(std::move(each));
  }
  return manifest;
}

// The project as a manifest describes it: every version with its record's
// digest, ascending, and the records as they are now. The caller holds the
// project lock.
Manifest localManifest(Vault& vault, const std::string& projectId) {
  const VaultPaths& paths = vault.paths();
  Manifest manifest{projectId, {}, {}};
  for (const std::string& version : VersionCatalogue(SnapshotSettings(vault)).listVersionNames(projectId)) {
    manifest.versions.push_back({version, sha256File(VersionCatalogue::versionDir(paths, projectId, version) / "meta.json")});
  }
  for (const auto& [name, path] : recordFiles(paths, projectId)) {
    if (std::optional<std::string> bytes = readFileIfExists(path)) manifest.records[name] = std::move(*bytes);
  }
  return manifest;
}

bool holdsVersion(const std::vector<ResticSnapshot>& held, const ManifestVersion& version) {
  return std::any_of(held.begin(), held.end(), [&](const ResticSnapshot& s) {
    return s.tag("kivo-version") == version.version && s.tag("kivo-record") == version.recordSha256;
  });
}

// The newest manifest snapshot among one project's snapshots.
std::optional<ResticSnapshot> newestManifest(const std::vector<ResticSnapshot>& held) {
  std::optional<ResticSnapshot> newest;
  for (const ResticSnapshot& s : held) {  // ascending by time
    if (std::find(s.tags.begin(), s.tags.end(), kManifestTag) != s.tags.end()) newest = s;
  }
  return newest;
}

// The newest manifest snapshot of each project, by project id.
std::map<std::string, ResticSnapshot> newestManifests(const std::vector<ResticSnapshot>& snapshots) {
  std::map<std::string, ResticSnapshot> newest;
  for (const ResticSnapshot& snapshot : snapshots) {  // ascending by time
    const std::string id = snapshot.tag("kivo-project");
    if (!id.empty()) newest[id] = snapshot;
  }
  return newest;
}

// What one version snapshot holds: the whole version folder, or, when most
// of its stored files are the very files (hard links) of the version below,
// its record and only the files it does not share with that base. restic
// stores every file's link count and change time in its trees, and both
// change for every shared file once a newer version links it: sending the
// whole folder would store a new tree for every directory of the project.
struct VersionUpload {
  std::vector<fs::path> paths;
  std::optional<std::string> base;
};

bool sameFile(const fs::path& a, const fs::path& b) {
  EntryStatus first;
  EntryStatus second;
  return statusAt(a, first) && statusAt(b, second) && first.isRegular() && first.sameFile(second);
}

VersionUpload planUpload(const VaultPaths& paths, const fs::path& folder, const std::optional<std::string>& base,
                         const std::string& projectId) {
  if (!base) return {{folder}, std::nullopt};
  const fs::path baseFiles = VersionCatalogue::versionDir(paths, projectId, *base) / "files";
  const fs::path files = folder / "files";
  std::vector<fs::path> unshared;
  std::size_t shared = 0;
  if (fs::is_directory(files)) {
    for (const auto& entry : fs::recursive_directory_iterator(files)) {
      if (entry.symlink_status().type() == fs::file_type::directory) continue;
      if (sameFile(entry.path(), baseFiles / entry.path().lexically_relative(files))) {
        ++shared;
      } else {
        unshared.push_back(entry.path());
      }
    }
  }
  if (shared == 0 || unshared.size() > shared) return {{folder}, std::nullopt};
  unshared.insert(unshared.begin(), folder / "meta.json");
  return {std::move(unshared), base};
}

bool sameJson(const std::string& a, const std::string& b) {
  try {
    return parseJson(a) == parseJson(b);
  } catch (const std::exception&) {
    return false;
  }
}

// True when the newest manifest among `held` says what `text` says.
bool newestManifestHolds(const ResticRepository& restic, const std::vector<ResticSnapshot>& held,
                         const std::string& text, const WorkControl& control) {
  const std::optional<ResticSnapshot> newest = newestManifest(held);
  return newest && sameJson(restic.dump(newest->id, std::string("/") + kManifestFile, control), text);
}

std::string microsecondsNow() {
  return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count());
}

// The version folder a snapshot holds, as the remote names it: its one path
// when that is the folder `version`, else the folder `version` of the
// record "<folder>/meta.json" every other path lies below.
std::string snapshotFolder(const ResticSnapshot& snapshot, const std::string& version, const std::string& projectId) {
  std::optional<std::string> folder;
  for (const std::string& path : snapshot.paths) {
    const fs::path each = pathFromText(path);
    if (snapshot.paths.size() == 1 && each.filename() == version) folder = path;
    if (each.filename() == "meta.json" && each.parent_path().filename() == version) {
      folder = pathText(each.parent_path());
    }
  }
  if (!folder) untrusted(projectId, "the snapshot of version " + version + " holds no version folder");
  for (const std::string& path : snapshot.paths) {
    if (path != *folder && path.rfind(*folder + "/", 0) != 0) {
      untrusted(projectId, "the snapshot of version " + version + " holds more than its folder");
    }
  }
  return *folder;
}

// Where a restore below `target` put the remote's absolute `recorded`
// folder. The path is the remote's word, so it must be absolute and plain,
// and every folder on the way must be a real folder that restic made.
fs::path restoredFolder(const fs::path& target, const std::string& recorded, const std::string& projectId) {
  if (!pathFromText(recorded).is_absolute()) untrusted(projectId, "a version snapshot names a relative folder");
  const std::string relative = genericPathText(pathFromText(recorded).relative_path());
  if (!isSafeRelativePath(relative)) untrusted(projectId, "a version snapshot names an unsafe folder");
  fs::path folder = target;
  for (const fs::path& part : pathFromText(relative)) {
    folder /= part;
    if (fs::symlink_status(folder).type() != fs::file_type::directory) {
      untrusted(projectId, "a version snapshot's folder " + relative + " was not restored as a folder");
    }
  }
  return folder;
}

// Puts back into a version sent as the files it does not share with `base`
// the ones it does: each recorded file the snapshot left out becomes a hard
// link to the file at the same path in `base` (its digest is checked with
// every other file's before the project is published).
void linkSharedFiles(const fs::path& folder, const fs::path& base, const std::string& projectId) {
  const VersionModel record = VersionModel::fromJson(readJsonFile(folder / "meta.json"));
  for (const auto& [path, digest] : record.fileHashes) {
    if (!isSafeRelativePath(path)) untrusted(projectId, "a version record names an unsafe path");
    const fs::path target = folder / "files" / pathFromText(path);
    const fs::path source = base / "files" / pathFromText(path);
    if (fs::symlink_status(target).type() != fs::file_type::not_found) continue;
    if (fs::symlink_status(source).type() != fs::file_type::regular) continue;  // verify names it missing
    fs::create_directories(target.parent_path());
    fs::create_hard_link(source, target);
  }
}

// Refuses a fetched tree holding anything but folders and regular files:
// links could lead a later restore out of the vault.
void requirePlainTree(const fs::path& root, const std::string& projectId) {
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::file_type type = it->symlink_status().type();
    if (type != fs::file_type::directory && type != fs::file_type::regular) {
      untrusted(projectId, "it holds " + genericPathText(it->path().lexically_relative(root)) +
                               ", which is neither a folder nor a file");
    }
  }
}

// The failure's words without the kind's prefix, as a notification shows them.
std::string bareMessage(const std::exception& error) {
  if (const auto* own = dynamic_cast<const KivoError*>(&error)) return own->message();
  return displayText(error);
}

// Changes the copy log under the vault lock. The log only remembers: when it
// cannot be written, the operation's own outcome still stands.
template <typename Change>
void updateCopyLog(Vault& vault, Change&& change) noexcept {
  try {
    const VaultLock lock = lockVaultForWriting(vault);
    CopyLog log = readCopyLog(vault.paths());
    change(log);
    writeCopyLog(vault.paths(), log);
  } catch (const std::exception&) {
    // Nothing to add to the operation's outcome: the log is written again next time.
  }
}

template <typename Entry, typename Matches>
void replaceEntry(std::vector<Entry>& entries, Entry entry, Matches&& matches) {
  entries.erase(std::remove_if(entries.begin(), entries.end(), matches), entries.end());
  entries.push_back(std::move(entry));
}

void forgetFailure(CopyLog& log, const std::string& projectId, const std::string& remote, CopyFailure::Action action) {
  std::erase_if(log.failures, [&](const CopyFailure& f) {
    return f.projectId == projectId && f.remote == remote && f.action == action;
  });
}

// Runs `operation`, logging its failure (but a cancel) as `failure` with the
// error's words, and rethrows.
template <typename Operation>
auto loggingFailure(Vault& vault, CopyFailure failure, Operation&& operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const OperationCancelled&) {
    throw;
  } catch (const std::exception& error) {
    failure.at = vault.now();
    failure.message = bareMessage(error);
    updateCopyLog(vault, [&](CopyLog& log) {
      forgetFailure(log, failure.projectId, failure.remote, failure.action);
      log.failures.push_back(failure);
    });
    throw;
  }
}

}  // namespace

RemoteEntry findRemote(const Vault& vault, const std::string& name) {
  for (const RemoteEntry& remote : readRemotes(vault.paths())) {
    if (remote.name == name) return remote;
  }
  throw GeneralError("No off-site copy is called " + name + ".");
}

RemoteEntry soleRemote(const Vault& vault) {
  const std::vector<RemoteEntry> remotes = readRemotes(vault.paths());
  if (remotes.empty()) throw GeneralError("No off-site copy is set up: kivo-cli remote add NAME LOCATION.");
  if (remotes.size() > 1) {
    std::string names;
    for (const RemoteEntry& remote : remotes) names += (names.empty() ? "" : ", ") + remote.name;
    throw GeneralError("Name the off-site copy to use: " + names + ".");
  }
  return remotes.front();
}

bool addRemote(Vault& vault, const RemoteEntry& given, const RemotePassword& password, const WorkControl& control) {
  requireRemoteName(given.name);
  if (given.location.empty()) throw InputError("A remote needs a location.");
  // A local folder is recorded absolute: the next command may run elsewhere.
  const bool local = given.location.find(':') == std::string::npos;
  const RemoteEntry remote{given.name, local ? pathText(fs::absolute(pathFromText(given.location)).lexically_normal()) : given.location};
  for (const RemoteEntry& known : readRemotes(vault.paths())) {
    if (known.name == remote.name) throw InputError("An off-site copy is already called " + remote.name + ".");
  }
  const ResticRepository repository(remote.location, password);
  bool initialised = false;
  if (!repository.exists(control)) {
    // A local folder holding other files is not a repository someone forgot
    // to create: initialising there would mix restic's files with them.
    if (local && fs::is_directory(pathFromText(remote.location)) && !fs::is_empty(pathFromText(remote.location))) {
      throw GeneralError(remote.location + " holds files but no restic repository.");
    }
    repository.init(control);
    initialised = true;
  }
  const VaultLock lock = lockVaultForWriting(vault);
  std::vector<RemoteEntry> remotes = readRemotes(vault.paths());
  for (const RemoteEntry& known : remotes) {
    if (known.name == remote.name) throw InputError("An off-site copy is already called " + remote.name + ".");
  }
  remotes.push_back(remote);
  writeRemotes(vault.paths(), remotes);
  return initialised;
}

void removeRemote(Vault& vault, const std::string& name) {
  const VaultLock lock = lockVaultForWriting(vault);
  std::vector<RemoteEntry> remotes = readRemotes(vault.paths());
  const auto gone = std::remove_if(remotes.begin(), remotes.end(), [&](const RemoteEntry& r) { return r.name == name; });
  if (gone == remotes.end()) throw GeneralError("No off-site copy is called " + name + ".");
  remotes.erase(gone, remotes.end());
  writeRemotes(vault.paths(), remotes);
  CopyLog log = readCopyLog(vault.paths());
  std::erase_if(log.copies, [&](const CopyLogEntry& e) { return e.remote == name; });
  std::erase_if(log.checks, [&](const CheckLogEntry& e) { return e.remote == name; });
  std::erase_if(log.failures, [&](const CopyFailure& e) { return e.remote == name; });
  writeCopyLog(vault.paths(), log);
}

void checkRemote(Vault& vault, const RemoteEntry& remote, const RemotePassword& password, const WorkControl& control) {
  loggingFailure(vault, {.remote = remote.name, .action = CopyFailure::Action::check},
                 [&] { ResticRepository(remote.location, password).check(control); });
  updateCopyLog(vault, [&](CopyLog& log) {
    replaceEntry(log.checks, CheckLogEntry{remote.name, vault.now()},
                 [&](const CheckLogEntry& e) { return e.remote == remote.name; });
    forgetFailure(log, "", remote.name, CopyFailure::Action::check);
  });
}

namespace {

PushedProject sendProject(const ProjectRepository& repository, const std::string& projectId,
                          const RemoteEntry& remote, const RemotePassword& password, const WorkControl& control) {
  const ResticRepository restic(remote.location, password);
  // Writers wait while the copy is made, so the records and versions sent
  // are one state of the project.
  Vault& vault = repository.vault();
  const VaultLock lock = VaultLock::project(vault, projectId, LockMode::shared);
  const std::optional<ProjectModel> project = repository.loadProject(projectId);
  if (!project) throw GeneralError("Project not found: " + projectId);
  PushedProject pushed{projectId, project->name, {}, 0, false, 0, {}};

  const std::vector<ResticSnapshot> held = restic.snapshots({projectTag(projectId)}, control);
  const Manifest manifest = localManifest(vault, projectId);
  std::optional<std::string> below;
  for (const ManifestVersion& each : manifest.versions) {
    const std::optional<std::string> base = std::exchange(below, each.version);
    if (holdsVersion(held, each)) {
      ++pushed.versionsAlreadyThere;
      continue;
    }
    const fs::path folder = fs::absolute(VersionCatalogue::versionDir(vault.paths(), projectId, each.version));
    const VersionUpload upload = planUpload(vault.paths(), folder, base, projectId);
    std::vector<std::string> tags{projectTag(projectId), "kivo-version=" + each.version,
                                  "kivo-record=" + each.recordSha256};
    if (upload.base) tags.push_back("kivo-base=" + *upload.base);
    const ResticBackupSummary sent =
        restic.backup(upload.paths, kHost, tags, "Copying " + each.version + " off-site", control);
    pushed.versionsSent.push_back(each.version);
    pushed.bytesAdded += sent.bytesAdded;
  }
  const std::string text = encodeManifest(manifest);
  if (!pushed.versionsSent.empty() || !newestManifestHolds(restic, held, text, control)) {
    pushed.bytesAdded += restic.backupText(text, kManifestFile, kHost, {projectTag(projectId), kManifestTag}, control)
                             .bytesAdded;
    pushed.recordsSent = true;
  }
  if (!manifest.versions.empty()) pushed.newestVersion = manifest.versions.back().version;
  return pushed;
}

}  // namespace

PushedProject pushProject(const ProjectRepository& repository, const std::string& projectId,
                          const RemoteEntry& remote, const RemotePassword& password, const WorkControl& control) {
  Vault& vault = repository.vault();
  PushedProject pushed = loggingFailure(vault, {.projectId = projectId, .remote = remote.name}, [&] {
    return sendProject(repository, projectId, remote, password, control);
  });
  updateCopyLog(vault, [&](CopyLog& log) {
    replaceEntry(log.copies, CopyLogEntry{projectId, remote.name, vault.now(), pushed.newestVersion},
                 [&](const CopyLogEntry& e) { return e.projectId == projectId && e.remote == remote.name; });
    forgetFailure(log, projectId, remote.name, CopyFailure::Action::push);
  });
  return pushed;
}

std::optional<CopyLogEntry> lastCopy(const Vault& vault, const std::string& projectId) {
  std::optional<CopyLogEntry> newest;
  for (const CopyLogEntry& each : readCopyLog(vault.paths()).copies) {
    if (each.projectId == projectId && (!newest || newest->at < each.at)) newest = each;
  }
  return newest;
}

std::optional<LocalDateTime> lastCheck(const Vault& vault, const std::string& remoteName) {
  for (const CheckLogEntry& each : readCopyLog(vault.paths()).checks) {
    if (each.remote == remoteName) return each.at;
  }
  return std::nullopt;
}

std::vector<CopyFailure> copyFailures(const Vault& vault) {
  std::vector<CopyFailure> failures = readCopyLog(vault.paths()).failures;
  std::stable_sort(failures.begin(), failures.end(),
                   [](const CopyFailure& a, const CopyFailure& b) { return b.at < a.at; });
  return failures;
}

CopyState copyState(Vault& vault, const std::string& projectId, const RemoteEntry& remote, const RemotePassword& password,
                    const WorkControl& control) {
  Manifest manifest;
  {
    const VaultLock lock = VaultLock::project(vault, projectId, LockMode::shared);
    manifest = localManifest(vault, projectId);
  }
  const ResticRepository restic(remote.location, password);
  const std::vector<ResticSnapshot> held = restic.snapshots({projectTag(projectId)}, control);
  CopyState state;
  if (const std::optional<ResticSnapshot> newest = newestManifest(held)) state.copiedAt = newest->time;
  for (const ManifestVersion& each : manifest.versions) {
    if (!holdsVersion(held, each)) state.versionsNotCopied.push_back(each.version);
  }
  state.recordsCopied = newestManifestHolds(restic, held, encodeManifest(manifest), control);
  return state;
}

std::vector<RemoteProject> listRemoteProjects(const RemoteEntry& remote, const RemotePassword& password,
                                              const WorkControl& control) {
  const ResticRepository restic(remote.location, password);
  std::vector<RemoteProject> projects;
  for (const auto& [id, snapshot] : newestManifests(restic.snapshots({kManifestTag}, control))) {
    if (!isPlainSegment(id)) continue;
    const Manifest manifest = decodeManifest(restic.dump(snapshot.id, std::string("/") + kManifestFile, control), id);
    RemoteProject project{id, id, {}, snapshot.time};
    try {
      project.name = parseJson(manifest.records.at("meta.json")).value("name", id);
    } catch (const std::exception&) {
      // A record that does not read shows the project by its id; a pull refuses it.
    }
    for (const ManifestVersion& each : manifest.versions) project.versions.push_back(each.version);
    projects.push_back(std::move(project));
  }
  std::sort(projects.begin(), projects.end(),
            [](const RemoteProject& a, const RemoteProject& b) { return a.name < b.name; });
  return projects;
}

std::string pullProject(const ProjectRepository& repository, const RemoteEntry& remote,
                        const RemotePassword& password, const std::string& projectId, const ImportOptions& options) {
  requirePlainSegment(projectId, "project id");
  const WorkControl& control = options.control;
  const ResticRepository restic(remote.location, password);
  const std::vector<ResticSnapshot> held = restic.snapshots({projectTag(projectId)}, control);
  const std::optional<ResticSnapshot> newest = newestManifest(held);
  if (!newest) throw GeneralError("The off-site copy holds no project " + projectId + ".");
  const Manifest manifest =
      decodeManifest(restic.dump(newest->id, std::string("/") + kManifestFile, control), projectId);

  WorkFolder work = WorkFolder::create(repository.vault(), ".import_", "pull-" + microsecondsNow());
  const fs::path root = work.path() / projectId;
  fs::create_directories(root / "versions");
  for (const auto& [name, bytes] : manifest.records) atomicWrite(root / pathFromText(name), bytes, false);
  // Refused before any version is fetched: an id already in the vault, a
  // working folder that cannot be used.
  ProjectModel record = readProjectRecord(root / "meta.json");
  if (record.id != projectId) untrusted(projectId, "its project record names another project");
  requireImportable(repository, record, options);

  ProgressMeter meter(control, "Fetching versions", static_cast<std::int64_t>(manifest.versions.size()), 0);
  std::size_t fetched = 0;
  for (const ManifestVersion& each : manifest.versions) {
    // The newest snapshot of this very record (a version made again after a
    // rollback has another one).
    const ResticSnapshot* chosen = nullptr;
    for (const ResticSnapshot& s : held) {
      if (s.tag("kivo-version") == each.version && s.tag("kivo-record") == each.recordSha256) chosen = &s;
    }
    if (!chosen) untrusted(projectId, "version " + each.version + " the manifest names is missing");
    const fs::path target = work.path() / (".fetch-" + std::to_string(fetched++));
    fs::create_directory(target);
    restic.restore(chosen->id, target, control);
    const fs::path folder = restoredFolder(target, snapshotFolder(*chosen, each.version, projectId), projectId);
    requirePlainTree(folder, projectId);
    if (!fs::is_regular_file(fs::symlink_status(folder / "meta.json")) ||
        sha256File(folder / "meta.json") != each.recordSha256) {
      untrusted(projectId, "version " + each.version + " does not hold the record the manifest names");
    }
    if (const std::string base = chosen->tag("kivo-base"); !base.empty()) {
      if (!isPlainSegment(base) || !fs::is_directory(root / "versions" / base)) {
        untrusted(projectId, "version " + each.version + " is sent against a version not fetched before it");
      }
      linkSharedFiles(folder, root / "versions" / base, projectId);
    }
    fs::rename(folder, root / "versions" / each.version);
    fs::remove_all(target);
    meter.advance(1, 0);
  }
  meter.finish();
  return importStagedProject(repository, StagedImport{std::move(work), root, std::move(record)}, options);
}

}  // namespace kivo
