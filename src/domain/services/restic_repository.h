#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/support/errors.h"
#include "core/support/work_progress.h"

namespace kivo {

// Where restic finds a repository's password. Kivo never writes it down and
// never puts it on a command line (other users may read those in /proc):
// it reaches only the restic child's environment.
struct RemotePassword {
  enum class Source {
    environment,  // restic's own RESTIC_PASSWORD, RESTIC_PASSWORD_FILE or RESTIC_PASSWORD_COMMAND, passed through
    file,         // `value` names a file restic reads (RESTIC_PASSWORD_FILE)
    command,      // `value` is the user's own command, which restic runs itself (RESTIC_PASSWORD_COMMAND)
    text,         // `value` is the password (RESTIC_PASSWORD, in the child's environment only)
  };
  Source source = Source::environment;
  std::string value{};
};

// The restic program is not installed. Displays "Exception: restic is not
// installed: install the restic package (sudo apt install restic)."
class ResticMissingError : public GeneralError {
 public:
  ResticMissingError();
};

// restic refused the password. Displays "Exception: The password does not
// open the off-site repository at <location>."
class RemotePasswordError : public GeneralError {
 public:
  explicit RemotePasswordError(const std::string& location);
};

// No password reached restic (none given, and none of restic's variables
// set). Displays "Exception: No password was given for the off-site
// repository at <location>."
class RemotePasswordMissingError : public GeneralError {
 public:
  explicit RemotePasswordMissingError(const std::string& location);
};

// The repository cannot be reached or is not there. Displays "Exception:
// The off-site repository at <location> cannot be reached: <restic's words>."
class RemoteUnreachableError : public GeneralError {
 public:
  RemoteUnreachableError(const std::string& location, const std::string& reason);
};

// One snapshot of the repository, as `restic snapshots --json` lists it.
struct ResticSnapshot {
  std::string id;
  std::string time;  // RFC 3339, as restic writes it: sorts as text within one repository's zone
  std::vector<std::string> paths;
  std::vector<std::string> tags;

  // The value of the tag "<key>=value", or empty.
  std::string tag(std::string_view key) const;
};

// What one `restic backup` added.
struct ResticBackupSummary {
  std::string snapshotId;
  std::int64_t filesNew = 0;
  std::int64_t filesChanged = 0;
  std::int64_t bytesAdded = 0;  // data_added: what the repository grew by, before compression
};

// One restic repository, reached through the restic program on PATH, run
// with an argument vector and an environment of its own (the location as
// RESTIC_REPOSITORY, the password as RemotePassword says, every other
// RESTIC_ variable of this process dropped). Each method runs restic once
// and waits; `control` cancels it (SIGINT, then SIGTERM: OperationCancelled).
// Failures: ResticMissingError, RemotePasswordError,
// RemotePasswordMissingError, RemoteUnreachableError,
// and GeneralError "restic <command> failed: <restic's last error line>".
// Holds no state beyond its settings; thread-safe.
class ResticRepository {
 public:
  ResticRepository(std::string location, RemotePassword password)
      : location_(std::move(location)), password_(std::move(password)) {}

  const std::string& location() const { return location_; }

  // True when the location holds a repository this password opens; false
  // when there is none there (RemoteUnreachableError for a location that
  // cannot be reached at all).
  bool exists(const WorkControl& control = {}) const;
  // `restic init`.
  void init(const WorkControl& control = {}) const;
  // The snapshots carrying every tag of `tags` ("key=value").
  std::vector<ResticSnapshot> snapshots(const std::vector<std::string>& tags, const WorkControl& control = {}) const;
  // Backs up the absolute `paths` (folders or files) as one snapshot with
  // host `host` and `tags`, reporting restic's progress as `phase`.
  ResticBackupSummary backup(const std::vector<std::filesystem::path>& paths, const std::string& host,
                             const std::vector<std::string>& tags, const std::string& phase,
                             const WorkControl& control = {}) const;
  // Stores `text` as the one file "/<fileName>" of a new snapshot.
  ResticBackupSummary backupText(const std::string& text, const std::string& fileName, const std::string& host,
                                 const std::vector<std::string>& tags, const WorkControl& control = {}) const;
  // The text of the file `path` of snapshot `snapshotId`, line by line (a
  // last line feed may be added or dropped: for JSON and other text).
  std::string dump(const std::string& snapshotId, const std::string& path, const WorkControl& control = {}) const;
  // Restores snapshot `snapshotId` below `target` (which holds each of its
  // absolute paths below itself), verifying what it wrote.
  void restore(const std::string& snapshotId, const std::filesystem::path& target,
               const WorkControl& control = {}) const;
  // `restic unlock` (stale locks only), then `restic check`: fails with
  // restic's words when it finds errors.
  void check(const WorkControl& control = {}) const;

 private:
  struct Output;
  Output run(const std::vector<std::string>& arguments, const WorkControl& control,
             const std::function<void(const std::string&)>& onLine = {}, const std::string* input = nullptr) const;

  std::string location_;
  RemotePassword password_;
};

}  // namespace kivo
