#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/filesystem/vault_paths.h"
#include "core/support/local_time.h"

namespace kivo {

// What the vault remembers of its off-site copies, so that screens can say
// "Copied …" and the notification centre can list failures without asking a
// remote: "offsite_log.json" at the vault root,
// {"copies": [{"project_id", "remote", "at", "version"}],
//  "checks": [{"remote", "at"}],
//  "failures": [{"project_id", "remote", "action", "at", "message"}]}.
// One entry per project and remote (copies), remote (checks) and project,
// remote and action (failures); never a password.

struct CopyLogEntry {
  std::string projectId;
  std::string remote;
  LocalDateTime at;
  std::string version;  // the newest version the copy held; empty for a project without versions

  bool operator==(const CopyLogEntry&) const = default;
};

struct CheckLogEntry {
  std::string remote;
  LocalDateTime at;

  bool operator==(const CheckLogEntry&) const = default;
};

// (Each member is brace-initialised so designated initialisers may name only
// some.)
struct CopyFailure {
  enum class Action { push, check };
  std::string projectId{};  // empty for a check
  std::string remote{};
  Action action = Action::push;
  LocalDateTime at{};
  std::string message{};

  bool operator==(const CopyFailure&) const = default;
};

struct CopyLog {
  std::vector<CopyLogEntry> copies;
  std::vector<CheckLogEntry> checks;
  std::vector<CopyFailure> failures;

  bool operator==(const CopyLog&) const = default;
};

std::filesystem::path copyLogFile(const VaultPaths& paths);

// The log; empty when it does not exist. A damaged log reads as empty too:
// it only remembers, and the next copy or check writes it whole again.
CopyLog readCopyLog(const VaultPaths& paths);

// Replaces the log by atomicWrite. The caller holds the vault lock.
void writeCopyLog(const VaultPaths& paths, const CopyLog& log);

}  // namespace kivo
