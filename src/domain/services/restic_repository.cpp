/*
 * Carries out each repository operation by starting the restic program and turning its output and
 * exit status into values or typed errors. Every operation goes through run(), which sets up the
 * child's environment, collects standard output or hands it on line by line, and sorts failures by
 * the words restic prints. Backups pass their lines to BackupMessages, which reports progress and
 * picks out the summary; listings are parsed as JSON once the program has ended. The sorting
 * depends on restic's English messages, so a change in their wording changes which error a caller
 * sees.
 */
#include "domain/services/restic_repository.h"

#include <algorithm>

#include "core/support/child_process.h"
#include "core/support/json.h"
#include "core/support/path_text.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// The variables that would let this process's environment choose another
// repository or password than the one given.
bool isRepositoryVariable(const std::string& name, bool keepPassword) {
  if (name == "RESTIC_REPOSITORY" || name == "RESTIC_REPOSITORY_FILE") return true;
  // With `keepPassword` the inherited password variables are the password in use and must reach
  // restic. The repository variables above are dropped either way, because run() sets its own.
  const bool password =
      name == "RESTIC_PASSWORD" || name == "RESTIC_PASSWORD_FILE" || name == "RESTIC_PASSWORD_COMMAND";
  return password && !keepPassword;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// The line of restic's error output that says what went wrong: the last
// "Fatal: " line (without the word), else the last line.
std::string reasonOf(const std::string& errorText) {
  // Both candidates are tracked in one pass, later lines replacing earlier ones. "Fatal: no
  // space\nexiting\n" leaves `last` as "exiting" and `fatal` as "no space", and the latter is
  // returned. Blank lines do not replace `last`; text with no other lines gives an empty reason,
  // which run() replaces by the exit status.
  std::string last;
  std::string fatal;
  std::size_t start = 0;
  while (start < errorText.size()) {
    std::size_t end = errorText.find('\n', start);
    if (end == std::string::npos) end = errorText.size();
    std::string line = trimmed(errorText.substr(start, end - start));
    if (!line.empty()) last = line;
    if (line.rfind("Fatal: ", 0) == 0) fatal = line.substr(7);
    start = end + 1;
  }
  return fatal.empty() ? last : fatal;
}

bool says(const std::string& text, std::string_view words) { return text.find(words) != std::string::npos; }

bool saysNoRepository(const std::string& errorText) {
  return says(errorText, "unable to open config file") || says(errorText, "Is there a repository at");
}

// The search is case-sensitive, hence the two spellings of "permission denied". run() asks
// saysNoRepository first, since a text can match both.
bool saysUnreachable(const std::string& errorText) {
  for (std::string_view words : {"unable to open repository", "Connection refused", "connect to host",
                                 "no such host", "unable to start the sftp session", "connection reset",
                                 "i/o timeout", "Permission denied", "permission denied"}) {
    if (says(errorText, words)) return true;
  }
  return false;
}

// A missing or non-numeric field counts as 0, so an incomplete message still yields a usable
// progress or summary. Fractions are cut off toward zero.
std::int64_t number(const Json& message, const char* key) {
  const auto found = message.find(key);
  if (found == message.end() || !found->is_number()) return 0;
  return found->is_number_integer() ? found->get<std::int64_t>() : static_cast<std::int64_t>(found->get<double>());
}

// Used both to label a backup, which then carries all the tags, and to filter a listing, where
// separate --tag options select snapshots having any one of them.
std::vector<std::string> tagArguments(const std::vector<std::string>& tags) {
  std::vector<std::string> arguments;
  for (const std::string& tag : tags) {
    // One --tag each: restic reads a comma inside a value as a list.
    arguments.push_back("--tag");
    arguments.push_back(tag);
  }
  return arguments;
}

// Feeds restic's --json backup messages to `control` as `phase` and keeps
// the summary.
class BackupMessages {
 public:
  // Keeps its own copy of `control`: a caller may hand a temporary made for
  // this run (the same stop flag without the progress).
  BackupMessages(WorkControl control, std::string phase) : control_(std::move(control)), phase_(std::move(phase)) {}

  // Takes one line of output at a time. Message types other than "status" and "summary" are
  // ignored.
  void read(const std::string& line) {
    Json message;
    try {
      message = parseJson(line);
    } catch (const std::exception&) {
      return;  // restic's plain words between its messages
    }
    if (!message.is_object()) return;
    const std::string type = message.value("message_type", "");
    if (type == "status") {
      WorkProgress progress{phase_, number(message, "files_done"), number(message, "total_files"),
                            number(message, "bytes_done"), number(message, "total_bytes")};
      // restic counts the totals while it copies: done never runs ahead here.
      progress.filesTotal = std::max(progress.filesTotal, progress.filesDone);
      // With 120 bytes done and 100 counted so far, the total is reported as 120.
      progress.bytesTotal = std::max(progress.bytesTotal, progress.bytesDone);
      report(progress);
    } else if (type == "summary") {
      summary_.snapshotId = message.value("snapshot_id", "");
      summary_.filesNew = number(message, "files_new");
      summary_.filesChanged = number(message, "files_changed");
      summary_.bytesAdded = number(message, "data_added");
      const std::int64_t files = number(message, "total_files_processed");
      const std::int64_t bytes = number(message, "total_bytes_processed");
      // The summary gives only what was processed, so it serves as both done and total and the
      // last report shows the work complete.
      report(WorkProgress{phase_, files, files, bytes, bytes});
    }
  }

  const ResticBackupSummary& summary() const { return summary_; }

 private:
  void report(const WorkProgress& progress) const {
    if (control_.onProgress) control_.onProgress(progress);
  }

  WorkControl control_;
  std::string phase_;
  ResticBackupSummary summary_;
};

}  // namespace

ResticMissingError::ResticMissingError()
    : GeneralError("restic is not installed: install the restic package (sudo apt install restic).") {}

RemotePasswordError::RemotePasswordError(const std::string& location)
    : GeneralError("The password does not open the off-site repository at " + location + ".") {}

RemotePasswordMissingError::RemotePasswordMissingError(const std::string& location)
    : GeneralError("No password was given for the off-site repository at " + location + ".") {}

RemoteUnreachableError::RemoteUnreachableError(const std::string& location, const std::string& reason)
    : GeneralError("The off-site repository at " + location + " cannot be reached: " + reason + ".") {}

// Returns the value of the first tag of the form key=value. For the key "project", "project=abc"
// gives "abc", while "projects=x" does not match because an 's' stands where '=' must be. The size
// test comes first so that the index stays inside the tag. An empty result means either no such
// tag or an empty value.
std::string ResticSnapshot::tag(std::string_view key) const {
  for (const std::string& each : tags) {
    if (each.size() > key.size() && each.compare(0, key.size(), key) == 0 && each[key.size()] == '=') {
      return each.substr(key.size() + 1);
    }
  }
  return {};
}

// Stays empty when run() was given a line callback.
struct ResticRepository::Output {
  std::string text;  // standard output, when not handed line by line
};

// Runs restic once and returns only when it exits with 0; every other exit status becomes an
// exception. `onLine` may be empty, and then the output is collected; `input`, when not null,
// becomes the child's standard input.
ResticRepository::Output ResticRepository::run(const std::vector<std::string>& arguments, const WorkControl& control,
                                               const std::function<void(const std::string&)>& onLine,
                                               const std::string* input) const {
  const bool passThrough = password_.source == RemotePassword::Source::environment;
  ChildCommand command;
  command.argv.push_back("restic");
  command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
  // Inherited values are removed before the entries below are added, so no variable appears twice
  // with different values.
  command.environment =
      inheritedEnvironment([&](const std::string& name) { return isRepositoryVariable(name, passThrough) ||
                                                                 name == "RESTIC_PROGRESS_FPS"; });
  command.environment.push_back("RESTIC_REPOSITORY=" + location_);
  command.environment.push_back("RESTIC_PROGRESS_FPS=4");
  // At most one password variable is added. For the environment source none is, because the
  // inherited ones were kept above.
  switch (password_.source) {
    case RemotePassword::Source::environment: break;
    case RemotePassword::Source::file: command.environment.push_back("RESTIC_PASSWORD_FILE=" + password_.value); break;
    case RemotePassword::Source::command:
      command.environment.push_back("RESTIC_PASSWORD_COMMAND=" + password_.value);
      break;
    case RemotePassword::Source::text: command.environment.push_back("RESTIC_PASSWORD=" + password_.value); break;
  }
  if (input) command.input = *input;

  Output output;
  ChildOutcome outcome;
  try {
    // Each collected line gets a newline, so collected text that is not empty always ends in one.
    outcome = runChild(command, onLine ? onLine : [&](const std::string& line) { output.text += line + "\n"; },
                       control);
  } catch (const ProgramMissingError&) {
    throw ResticMissingError();
  }
  if (outcome.exitCode == 0) return output;
  const std::string& errors = outcome.errorText;
  // The order decides when a text matches several tests. One that holds both "unable to open
  // repository" and "Is there a repository at" must count as a missing repository, or exists()
  // would throw instead of returning false.
  if (says(errors, "wrong password")) throw RemotePasswordError(location_);
  // exists() recognises this case by these exact words, so the two places must change together.
  if (saysNoRepository(errors)) throw RemoteUnreachableError(location_, "there is no restic repository there");
  if (saysUnreachable(errors)) throw RemoteUnreachableError(location_, reasonOf(errors));
  if (says(errors, "empty password") || says(errors, "reading repository password")) {
    throw RemotePasswordMissingError(location_);
  }
  const std::string reason = reasonOf(errors);
  // Names the command, not the leading option: {"--no-lock", "cat", "config"} is reported as
  // "restic cat failed: …".
  const std::string& name = arguments.front() == "--no-lock" ? arguments[1] : arguments.front();
  throw GeneralError("restic " + name + " failed: " +
                     (reason.empty() ? "exit status " + std::to_string(outcome.exitCode) : reason));
}

// False means only that restic found no repository at the location. A wrong password, an
// unreachable host or a cancelled run still throws, so a caller does not mistake those for a place
// where init() is due.
bool ResticRepository::exists(const WorkControl& control) const {
  try {
    run({"--no-lock", "cat", "config"}, control);
    return true;
  } catch (const RemoteUnreachableError& error) {
    if (says(error.message(), "there is no restic repository there")) return false;
    throw;
  }
}

void ResticRepository::init(const WorkControl& control) const { run({"init"}, control); }

std::vector<ResticSnapshot> ResticRepository::snapshots(const std::vector<std::string>& tags,
                                                        const WorkControl& control) const {
  // Listings and reads take no lock: Kivo never removes data from a
  // repository, and a listing killed with its lock held would leave a stale
  // one behind.
  std::vector<std::string> arguments{"--no-lock", "snapshots", "--json"};
  const std::vector<std::string> filter = tagArguments(tags);
  arguments.insert(arguments.end(), filter.begin(), filter.end());
  const Output output = run(arguments, control);
  std::vector<ResticSnapshot> result;
  Json listing;
  try {
    listing = parseJson(output.text);
  } catch (const std::exception&) {
    throw GeneralError("restic snapshots failed: its listing is not JSON.");
  }
  // Valid JSON that is not a list, such as null, counts as no snapshots; only text that does not
  // parse is an error.
  if (!listing.is_array()) return result;
  for (const Json& item : listing) {
    if (!item.is_object()) continue;
    ResticSnapshot snapshot;
    snapshot.id = item.value("id", "");
    snapshot.time = item.value("time", "");
    for (const char* key : {"paths", "tags"}) {
      const auto found = item.find(key);
      if (found == item.end() || !found->is_array()) continue;
      for (const Json& text : *found) {
        // The conditional picks one of the two vectors by reference, so the text is added to the
        // snapshot itself.
        if (text.is_string()) (std::string(key) == "paths" ? snapshot.paths : snapshot.tags).push_back(text);
      }
    }
    // An entry without an id is dropped, since dump() and restore() can address a snapshot only by
    // its id.
    if (!snapshot.id.empty()) result.push_back(std::move(snapshot));
  }
  // Ascending by the text of `time`; entries with equal text come in no set order.
  std::sort(result.begin(), result.end(),
            [](const ResticSnapshot& a, const ResticSnapshot& b) { return a.time < b.time; });
  return result;
}

ResticBackupSummary ResticRepository::backup(const std::vector<fs::path>& paths, const std::string& host,
                                             const std::vector<std::string>& tags, const std::string& phase,
                                             const WorkControl& control) const {
  std::vector<std::string> arguments{"backup", "--json", "--host", host};
  const std::vector<std::string> tagged = tagArguments(tags);
  arguments.insert(arguments.end(), tagged.begin(), tagged.end());
  // The paths go through standard input, one after another each ended by a
  // NUL: any name is read as it is, and no list is too long for a command line.
  arguments.insert(arguments.end(), {"--files-from-raw", "/dev/stdin"});
  std::string list;
  // The NUL is appended as a single char; as a string literal it would end at once and add
  // nothing. The paths "/a" and "/b" make a list of six bytes.
  for (const fs::path& path : paths) list += pathText(path) + '\0';
  // Must outlive the run, because the callback refers to it. The summary is complete only after
  // run() returns.
  BackupMessages messages(control, phase);
  run(arguments, control, [&](const std::string& line) { messages.read(line); }, &list);
  return messages.summary();
}

// Stores `text` as a single file called `fileName` without writing it to disk. Standard input
// carries the content here, where backup() uses it for the list of paths.
ResticBackupSummary ResticRepository::backupText(const std::string& text, const std::string& fileName,
                                                 const std::string& host, const std::vector<std::string>& tags,
                                                 const WorkControl& control) const {
  std::vector<std::string> arguments{"backup", "--json", "--host", host, "--stdin", "--stdin-filename", fileName};
  const std::vector<std::string> tagged = tagArguments(tags);
  arguments.insert(arguments.end(), tagged.begin(), tagged.end());
  // Only the cancellation is handed on. With no progress callback the lines are still parsed for
  // the summary, and the empty phase is not shown.
  BackupMessages messages(WorkControl{{}, control.cancellation}, {});
  run(arguments, control, [&](const std::string& line) { messages.read(line); }, &text);
  return messages.summary();
}

std::string ResticRepository::dump(const std::string& snapshotId, const std::string& path,
                                   const WorkControl& control) const {
  // "--" ends the options, so an id or path that begins with '-' is taken as it stands.
  return run({"--no-lock", "dump", "--", snapshotId, path}, control).text;
}

void ResticRepository::restore(const std::string& snapshotId, const fs::path& target,
                               const WorkControl& control) const {
  // Runs without --no-lock, unlike the listings and dump(). With --verify restic reads the
  // restored files back, and a mismatch fails the call through its exit status.
  run({"restore", "--verify", "--target", pathText(target), "--", snapshotId}, control);
}

void ResticRepository::check(const WorkControl& control) const {
  // A restic stopped right after it took its lock can leave it behind, and
  // check needs the repository to itself: `unlock` removes only locks whose
  // process is gone (or that are older than restic's limit).
  run({"unlock"}, control);
  // Returns nothing on success: problems restic finds make it exit with another status than 0,
  // which run() throws as an error.
  run({"check"}, control);
}

}  // namespace kivo
