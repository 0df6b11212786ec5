// The commands about off-site copies: remotes, push and pull.

#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/lookup.h"
#include "cli/output.h"
#include "cli/terminal.h"
#include "core/support/byte_size_text.h"
#include "core/support/errors.h"
#include "core/support/json.h"
#include "core/support/path_text.h"
#include "core/vault/vault.h"
#include "domain/workflows/offsite_copies.h"

namespace kivo::cli {

namespace {

// The password as the options say; else restic's own variables.
RemotePassword passwordFrom(const Invocation& call) {
  // Both options are read before either is used, so giving the two together is refused instead of
  // one silently winning.
  const std::optional<std::string> file = call.value("--password-file");
  const std::optional<std::string> command = call.value("--password-command");
  if (file && command) throw UsageError("give either --password-file or --password-command, not both");
  if (file) return {RemotePassword::Source::file, *file};
  if (command) return {RemotePassword::Source::command, *command};
  return {};
}

// The texts in order with ", " between them: {"1.0", "1.1"} gives "1.0, 1.1", and an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& texts) {
  std::string result;
  for (const std::string& text : texts) result += (result.empty() ? "" : ", ") + text;
  return result;
}

constexpr const char* kPasswordAdvice =
    "Give the repository's password with --password-file FILE, --password-command CMD or RESTIC_PASSWORD_FILE.";

// Restic's refusals with what to do about them.
template <typename Run>
auto advised(Run&& run) -> decltype(run()) {
  // Only these exception types are reworded. Others pass through untouched, which runPull needs to
  // catch FolderInUseError and AlreadyImportedError around its call. `return run()` also compiles
  // when `run` returns nothing, as in the check action.
  try {
    return run();
  } catch (const RemotePasswordError& error) {
    throw AdvisedFailure(displayText(error), kPasswordAdvice);
  } catch (const RemotePasswordMissingError& error) {
    throw AdvisedFailure(displayText(error), kPasswordAdvice);
  } catch (const ResticMissingError& error) {
    throw AdvisedFailure(displayText(error), "Off-site copies are made by restic, found on PATH.");
  }
}

// Position 0 holds the action itself, so the name is at 1. `action` serves only the message, as in
// "remote check needs the remote's NAME".
std::string needName(const Invocation& call, const std::string& action) {
  const std::optional<std::string> name = call.argument(1);
  if (!name) throw UsageError("remote " + action + " needs the remote's NAME");
  return *name;
}

int listRemotes(const Invocation& call) {
  const std::vector<RemoteEntry> remotes = readRemotes(call.vault->paths());
  // JSON is tested first, so an empty list still prints as an array and not as the hint meant for
  // people.
  if (call.json) {
    Json list = Json::array();
    for (const RemoteEntry& remote : remotes) list.push_back(Json{{"name", remote.name}, {"location", remote.location}});
    printJsonOutput(call, list, "remotes");
  } else if (remotes.empty()) {
    call.terminal->out() << "No off-site copies. ('kivo-cli remote add NAME LOCATION' sets one up.)\n";
  } else {
    std::vector<std::vector<std::string>> rows;
    for (const RemoteEntry& remote : remotes) rows.push_back({remote.name, remote.location});
    printTable(call.terminal->out(), rows);
  }
  return 0;
}

int listHeldProjects(const Invocation& call, const RemoteEntry& remote) {
  // The Progress object lives inside the lambda, so it is gone before the first line of output is
  // written, also when reading throws.
  const std::vector<RemoteProject> projects = advised([&] {
    const Progress progress(*call.terminal, "Reading " + remote.name);
    return listRemoteProjects(remote, passwordFrom(call), progress.control());
  });
  std::ostream& out = call.terminal->out();
  if (call.json) {
    Json list = Json::array();
    for (const RemoteProject& p : projects) {
      list.push_back(Json{{"id", p.id}, {"name", p.name}, {"versions", p.versions}, {"copied_at", p.copiedAt}});
    }
    printJsonOutput(call, list, "projects");
    return 0;
  }
  if (projects.empty()) out << remote.name << " holds no projects.\n";
  std::vector<std::vector<std::string>> rows;
  for (const RemoteProject& p : projects) {
    // The last version is shown as the newest, so this relies on `versions` running from oldest to
    // newest; the empty test keeps back() off an empty list. substr(0, 19) keeps the
    // YYYY-MM-DDTHH:MM:SS part of an ISO timestamp and returns a shorter text whole.
    rows.push_back({shortId(p.id), p.name, std::to_string(p.versions.size()) + " versions",
                    p.versions.empty() ? "" : "newest " + p.versions.back(), "copied " + p.copiedAt.substr(0, 19)});
  }
  printTable(out, rows);
  return 0;
}

Json pushedJson(const PushedProject& pushed) {
  return {{"id", pushed.projectId},          {"name", pushed.projectName},
          {"versions_sent", pushed.versionsSent}, {"versions_already_there", pushed.versionsAlreadyThere},
          {"records_sent", pushed.recordsSent},   {"bytes_added", pushed.bytesAdded}};
}

// One line for people, in three cases: nothing sent, only records sent, or versions sent with the
// records. Two versions sent with three already there read "demo: 2 versions sent (1.0.0, 1.1.0)
// with the records; 3 already there", followed by the growth of the repository.
std::string pushedText(const PushedProject& pushed) {
  std::string text = pushed.projectName + ": ";
  // Both tests are needed: a push may send records without a version, and that must not read as up
  // to date.
  if (pushed.versionsSent.empty() && !pushed.recordsSent) return text + "up to date";
  if (pushed.versionsSent.empty()) {
    text += "records sent";
  } else {
    text += std::to_string(pushed.versionsSent.size()) + (pushed.versionsSent.size() == 1 ? " version" : " versions") +
            " sent (" + joined(pushed.versionsSent) + ") with the records";
  }
  if (pushed.versionsAlreadyThere > 0) text += "; " + std::to_string(pushed.versionsAlreadyThere) + " already there";
  return text + "; the repository grew by " + byteSizeText(pushed.bytesAdded) + " at most";
}

// Each project of the vault against what the remote holds.
int listCopyStates(const Invocation& call, const RemoteEntry& remote) {
  // Read once before the loop, so conflicting password options are refused before a project is
  // loaded or the remote is read.
  const RemotePassword password = passwordFrom(call);
  Json list = Json::array();
  std::vector<std::vector<std::string>> rows;
  for (const ProjectModel& project : makeRepository(call).loadAllProjects()) {
    // Each project gets its own copyState call. The first failure ends the command with no table
    // or JSON printed, since both wait for the end of the loop.
    const CopyState state = advised([&] {
      const Progress progress(*call.terminal, "Reading " + remote.name);
      return copyState(*call.vault, project.id, remote, password, progress.control());
    });
    std::string text = "Not copied yet";
    if (state.upToDate()) {
      // copiedAt is dereferenced on the strength of upToDate() alone, so a state that is up to
      // date must have it set.
      text = "Copied " + state.copiedAt->substr(0, 19);
    } else if (state.copiedAt) {
      // A copy exists but lags behind. With no version left to copy, the difference is put down to
      // the records; otherwise the number of missing versions is shown.
      text = state.versionsNotCopied.empty() ? "Records changed since the last copy"
                                             : std::to_string(state.versionsNotCopied.size()) + " versions not copied";
    }
    list.push_back(Json{{"id", project.id},
                        {"name", project.name},
                        {"copied_at", state.copiedAt ? Json(*state.copiedAt) : Json(nullptr)},
                        {"versions_not_copied", state.versionsNotCopied},
                        {"up_to_date", state.upToDate()}});
    rows.push_back({shortId(project.id), project.name, text});
  }
  if (call.json) {
    printJsonOutput(call, list, "projects");
  } else {
    printTable(call.terminal->out(), rows);
  }
  return 0;
}

}  // namespace

// Picks the action from position 0, with `list` as the default. Surplus arguments are refused
// before the action is looked at, and each known action returns from its own block, so the end of
// the function is reached only by an unknown one.
int runRemote(const Invocation& call) {
  const std::string action = call.argument(0).value_or("list");
  // The first position beyond what the action can take: `remote add NAME LOCATION` fills 0 to 2,
  // so 3 is surplus, while the others end at NAME, so 2 is. `list` takes no name either and tests
  // position 1 itself.
  const std::optional<std::string> extra = call.argument(action == "add" ? 3 : 2);
  if (extra) throw UsageError("unexpected argument '" + *extra + "'");
  std::ostream& out = call.terminal->out();
  if (action == "list") {
    if (call.argument(1)) throw UsageError("unexpected argument '" + *call.argument(1) + "'");
    return listRemotes(call);
  }
  if (action == "add") {
    const std::string name = needName(call, action);
    const std::optional<std::string> location = call.argument(2);
    if (!location) throw UsageError("remote add needs the repository's LOCATION");
    // The flag from addRemote tells a newly created repository from one that was already there; it
    // changes only the wording and the "initialised" field.
    const bool initialised = advised([&] {
      const Progress progress(*call.terminal, "Opening " + *location);
      return addRemote(*call.vault, {name, *location}, passwordFrom(call), progress.control());
    });
    if (call.json) {
      printJsonOutput(call, Json{{"name", name}, {"location", *location}, {"initialised", initialised}});
    } else {
      out << "Added off-site copy " << name << " at " << *location
          << (initialised ? " (a new restic repository).\n" : ".\n");
    }
    return 0;
  }
  if (action == "remove") {
    const std::string name = needName(call, action);
    // Unlike the other actions on a named remote, this one reads no password and does not go
    // through advised().
    removeRemote(*call.vault, name);
    if (call.json) {
      printJsonOutput(call, Json{{"removed", name}});
    } else {
      out << "Removed off-site copy " << name << " (its repository is left as it is).\n";
    }
    return 0;
  }
  if (action == "check" || action == "projects" || action == "status") {
    // These three work on a remote that is already set up, so the lookup is shared and done before
    // they part.
    const RemoteEntry remote = findRemote(*call.vault, needName(call, action));
    if (action == "projects") return listHeldProjects(call, remote);
    if (action == "status") return listCopyStates(call, remote);
    // No result is taken from checkRemote: coming back without an exception is what gets reported
    // as ok, so errors in the repository have to arrive as exceptions.
    advised([&] {
      const Progress progress(*call.terminal, "Checking " + remote.name);
      checkRemote(*call.vault, remote, passwordFrom(call), progress.control());
    });
    if (call.json) {
      printJsonOutput(call, Json{{"name", remote.name}, {"ok", true}});
    } else {
      out << "The repository of " << remote.name << " has no errors.\n";
    }
    return 0;
  }
  throw UsageError("unknown action '" + action + "' (list, add, remove, check, projects or status)");
}

int runPush(const Invocation& call) {
  const ProjectRepository repository = makeRepository(call);
  const std::optional<std::string> remoteName = call.value("--remote");
  // The remote is settled before the projects and the password, so a problem with it ends the
  // command first.
  const RemoteEntry remote = remoteName ? findRemote(*call.vault, *remoteName) : soleRemote(*call.vault);
  // Ids are gathered first and pushed one by one below. A selector narrows them to one project;
  // without it the whole vault goes. An empty vault leaves the push loop idle and gives an empty
  // "projects" array in JSON.
  std::vector<std::string> ids;
  if (const std::optional<std::string> selector = call.argument(0)) {
    ids.push_back(findProject(repository, *selector).id);
  } else {
    for (const ProjectModel& project : repository.loadAllProjects()) ids.push_back(project.id);
  }
  const RemotePassword password = passwordFrom(call);
  Json sent = Json::array();
  for (const std::string& id : ids) {
    const PushedProject pushed = advised([&] {
      const Progress progress(*call.terminal, "Copying to " + remote.name);
      return pushProject(repository, id, remote, password, progress.control());
    });
    // Text goes out after each project, while JSON is collected and printed as one document at the
    // end. If a later push throws, the text output has already named the finished ones, but the
    // JSON document is not printed.
    if (call.json) {
      sent.push_back(pushedJson(pushed));
    } else {
      call.terminal->out() << pushedText(pushed) << "\n";
    }
  }
  if (call.json) printJsonOutput(call, Json{{"remote", remote.name}, {"projects", sent}});
  return 0;
}

int runPull(const Invocation& call) {
  // Positions 0 and 1 are read without a test, so the caller must have made sure that both the
  // remote and the project were given.
  const RemoteEntry remote = findRemote(*call.vault, call.arguments[0]);
  const std::string& selector = call.arguments[1];
  const RemotePassword password = passwordFrom(call);
  ImportOptions options{.adoptExistingFolder = call.has("--adopt-existing")};
  if (call.has("--path") && options.adoptExistingFolder) {
    throw UsageError("give either --path or --adopt-existing, not both");
  }
  if (auto folder = call.value("--path")) options.workingFolder = *folder;
  // The project as the remote names it: its id, a unique prefix of it, or its name.
  const std::vector<RemoteProject> held = advised([&] { return listRemoteProjects(remote, password); });
  // An exact id wins over a name, a name over a prefix (as for the vault's own projects).
  std::vector<const RemoteProject*> matches;
  // The pointers lead into `held`, which is const and outlives them. Assigning instead of
  // appending leaves a single candidate.
  for (const RemoteProject& p : held) {
    if (p.id == selector) matches = {&p};
  }
  for (const RemoteProject& p : held) {
    // Names count only when no id matched, because after an id match front() carries the selector
    // as its id. A first name match does not stop further ones, so two projects called "demo" both
    // end up in the list and make the selector ambiguous.
    if (matches.empty() || matches.front()->id != selector) {
      if (p.name == selector) matches.push_back(&p);
    }
  }
  // Prefixes come last and need at least four characters: "ab1" is not tried, "ab12" collects each
  // id that begins with it. rfind(selector, 0) can match only at position 0, which makes it a
  // starts-with test.
  if (matches.empty() && selector.size() >= 4) {
    for (const RemoteProject& p : held) {
      if (p.id.rfind(selector, 0) == 0) matches.push_back(&p);
    }
  }
  // Past this point matches.front() is the one project meant; the code below relies on that.
  if (matches.size() != 1) {
    throw InputError(matches.empty() ? remote.name + " holds no project " + selector + "."
                                     : "More than one project of " + remote.name + " matches " + selector + ".");
  }
  std::string id;
  try {
    id = advised([&] {
      const Progress progress(*call.terminal, "Fetching from " + remote.name);
      // The control comes from an object that lives only in this lambda, so it is put into
      // `options` right before the pull, and `options` is not used afterwards.
      options.control = progress.control();
      return pullProject(makeRepository(call), remote, password, matches.front()->id, options);
    });
  } catch (const FolderInUseError& error) {
    // The two ways out exclude each other, as tested above, so the next run takes one of them.
    throw AdvisedFailure(displayText(error), "Run again with --path DIR to track another folder, or with "
                                             "--adopt-existing to track " + pathText(error.folder()) + " as it is.");
  } catch (const AlreadyImportedError& done) {
    // Having the project already counts as success: the status is 0, and "already_pulled" stands
    // in place of the version list.
    if (call.json) {
      printJsonOutput(call, Json{{"id", done.id()}, {"already_pulled", true}});
    } else {
      call.terminal->out() << done.message() << "\n";
    }
    return 0;
  }
  if (call.json) {
    // The versions are those of the listing read before the pull, not a new count from the vault.
    printJsonOutput(call, Json{{"id", id}, {"versions", matches.front()->versions}});
  } else {
    call.terminal->out() << "Pulled project " << matches.front()->name << " (" << id << ") with "
                         << matches.front()->versions.size() << " versions from " << remote.name << ".\n";
  }
  return 0;
}

}  // namespace kivo::cli
