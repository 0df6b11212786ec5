// Cuts the power under kivo-cli. The vault and the working folders live on
// an ext4 file system on a loop device (see LoopFileSystem); a copy of the
// device taken while a writing operation runs (the process stopped for the
// copy) or the moment it reported success holds only what the file system
// had written by then. Each copy is mounted in place of the original and
// checked after one recovering command (status): every result acknowledged
// before the cut is there with its content, every byte the working folders
// held uncommitted before the operation is still in the folder, a backup or a
// version, every project takes its next commit, and every vault invariant
// holds (vaultViolations). Needs root and a loop device (skips otherwise).
// KIVO_POWERCUT_POINTS sets the number of cuts (default: a short run),
// KIVO_TORTURE_SEED the seed, KIVO_POWERCUT_MOUNT_OPTIONS further mount
// options (see extraMountOptions).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "core/filesystem/vault_paths.h"
#include "core/support/json.h"
#include "core/support/sha256.h"
#include "domain/services/version_catalogue.h"
#include "loop_file_system.h"
#include "vault_invariants.h"

namespace fs = std::filesystem;

namespace kivo::torture {
namespace {

using namespace std::chrono_literals;

using Files = std::map<std::string, std::string>;  // relative path -> content

// KIVO_POWERCUT_MOUNT_OPTIONS=sync,dirsync writes every change to the device
// as it is made: each cut is then what a kill at that moment leaves, which
// tells the faults of a missing sync from those of an interruption.
std::string extraMountOptions() {
  const char* options = std::getenv("KIVO_POWERCUT_MOUNT_OPTIONS");
  return options && *options ? std::string(",") + options : std::string();
}

std::tuple<int, int, int> versionKey(const std::string& version) {
  int major = 0, minor = 0, patch = 0;
  std::sscanf(version.c_str(), "%d.%d.%d", &major, &minor, &patch);
  return {major, minor, patch};
}

Files readFolder(const fs::path& folder) {
  Files files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && !entry.is_symlink()) {
      files[fs::relative(entry.path(), folder).generic_string()] = test::readText(entry.path());
    }
  }
  return files;
}

// What `files` holds that `version` does not hold with the same content.
Files uncommittedIn(const Files& files, const Files& version) {
  Files changed;
  for (const auto& [path, content] : files) {
    const auto it = version.find(path);
    if (it == version.end() || it->second != content) changed[path] = content;
  }
  return changed;
}

// How `now` differs from `then`: the number of paths whose content differs
// (or that only one holds) and the first of them.
std::string difference(const Files& now, const Files& then) {
  const auto size = [](const Files& files, const std::string& path) {
    const auto it = files.find(path);
    return it == files.end() ? std::string("none") : std::to_string(it->second.size()) + " bytes";
  };
  std::set<std::string> paths;
  for (const auto& [path, content] : now) {
    if (then.count(path) == 0 || then.at(path) != content) paths.insert(path);
  }
  for (const auto& [path, content] : then) {
    if (now.count(path) == 0) paths.insert(path);
  }
  if (paths.empty()) return "none";
  const std::string& first = *paths.begin();
  return std::to_string(paths.size()) + " paths, first " + first + ": " + size(now, first) + " instead of " + size(then, first);
}

// One project as the acknowledged results describe it.
struct ProjectState {
  std::string id;
  std::string name;
  fs::path folder;
  std::map<std::string, Files> versions;
  std::set<std::string> currents;  // the current version (two while an operation may or may not have happened)
  std::optional<Files> working;    // the working folder exactly, when it is known
  std::vector<Files> workingEither;  // else the states it may hold (before and after an operation)
  std::set<std::string> goals;     // titles
};

using State = std::vector<ProjectState>;

// What a cut while an operation ran must show: what holds both before and
// after it, and a working folder in one of the two states.
State eitherState(const State& before, const State& after) {
  State both;
  for (const ProjectState& old : before) {
    const auto it = std::find_if(after.begin(), after.end(), [&](const ProjectState& p) { return p.id == old.id; });
    if (it == after.end()) continue;
    ProjectState common = old;
    std::erase_if(common.versions, [&](const auto& v) { return it->versions.count(v.first) == 0 || it->versions.at(v.first) != v.second; });
    common.currents.insert(it->currents.begin(), it->currents.end());
    common.workingEither = {*common.working};
    if (it->working != common.working) common.workingEither.push_back(*it->working);
    common.working.reset();
    std::erase_if(common.goals, [&](const std::string& title) { return it->goals.count(title) == 0; });
    both.push_back(std::move(common));
  }
  return both;
}

// The kinds of violation counted in the report.
const std::vector<std::string> kKinds{"missing", "damaged", "stuck", "lost"};

// The check run on a mounted copy (in the child process that sees it).
// Each line is "<kind>\t<text>", the kind one of kKinds.
// `retry` is the command cut when running it again is what a user does next
// (a create, an import): it must go through or say that it went through.
std::vector<std::string> checkCopy(Vault& vault, const fs::path& home, const State& expected,
                                   const std::vector<std::pair<fs::path, Files>>& uncommitted,
                                   const std::vector<std::string>& retry) {
  std::vector<std::string> found;
  const auto report = [&](const std::string& kind, std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    found.push_back(kind + "\t" + text);
  };
  std::map<std::string, std::string> said;  // project id -> what its status printed
  for (const ProjectState& project : expected) {
    fs::create_directories(project.folder);  // an imported project's folder is the user's to make
    std::string out, err;
    if (runCli(home, {"status", project.id}, &out, &err) != 0) report("stuck", project.name + ": status fails: " + err);
    said[project.id] = out + err;
  }
  if (!retry.empty()) {
    std::string err;
    const bool done = runCli(home, retry, nullptr, &err) == 0 || err.find("already tracks this folder") != std::string::npos ||
                      err.find("already exists") != std::string::npos;
    if (!done) report("stuck", retry.front() + " run again fails: " + err);
  }
  const ProjectRepository repository(vault, nullptr);
  const SnapshotSettings versions{vault};
  const ProjectListing listing = repository.loadProjectListing();
  const auto listed = [&](const std::string& id) -> const ProjectModel* {
    const auto it = std::find_if(listing.projects.begin(), listing.projects.end(), [&](const ProjectModel& p) { return p.id == id; });
    return it == listing.projects.end() ? nullptr : &*it;
  };
  const auto storedCopy = [&](const std::string& id, const std::string& version, const std::string& path) {
    const fs::path file = vault.paths().getVersionFilesDir(id, version) / path;
    return fs::is_regular_file(file) ? std::optional(test::readText(file)) : std::nullopt;
  };

  for (const ProjectState& project : expected) {
    const ProjectModel* model = listed(project.id);
    if (model == nullptr) {
      report("missing", project.name + " is not listed");
      continue;
    }
    if (!project.currents.empty() && project.currents.count(model->currentVersion) == 0) {
      report("missing", project.name + ": current version is " + model->currentVersion + ", not " + *project.currents.rbegin());
    }
    std::map<std::string, VersionModel> stored;
    for (VersionModel& version : VersionCatalogue(versions).listVersions(project.id)) {
      stored[version.version] = std::move(version);
    }
    for (const auto& [version, files] : project.versions) {
      const auto it = stored.find(version);
      if (it == stored.end()) {
        report("missing", project.name + ": v" + version + " is not listed");
        continue;
      }
      if (it->second.fileHashes.size() != files.size()) {
        report("missing", project.name + ": v" + version + " lists " + std::to_string(it->second.fileHashes.size()) +
                              " files, not " + std::to_string(files.size()));
      }
      for (const auto& [path, content] : files) {
        const std::string* digest = it->second.fileHashes.find(path);
        const auto copy = storedCopy(project.id, version, path);
        if (digest == nullptr || *digest != sha256Text(content)) {
          report("missing", project.name + ": v" + version + " does not record " + path + " as committed");
        } else if (copy != content) {
          report("missing", project.name + ": v" + version + ": the stored copy of " + path + " holds " +
                                (copy ? std::to_string(copy->size()) + " bytes" : std::string("nothing")) + ", not the " +
                                std::to_string(content.size()) + " committed");
        }
      }
    }
    if (project.working) {
      const Files now = readFolder(project.folder);
      for (const auto& [path, content] : *project.working) {
        const auto it = now.find(path);
        if (it == now.end()) {
          report("missing", project.name + ": working file " + path + " is gone");
        } else if (it->second != content) {
          report("missing", project.name + ": working file " + path + " holds " + std::to_string(it->second.size()) +
                                " bytes, not the " + std::to_string(content.size()) + " acknowledged");
        }
      }
      for (const auto& [path, content] : now) {
        if (project.working->count(path) == 0) report("missing", project.name + ": working file " + path + " should not be there");
      }
    }
    // A folder left between the two states must be said to be so (status
    // speaks of an interrupted operation or of a folder between versions).
    if (!project.workingEither.empty()) {
      const Files now = readFolder(project.folder);
      std::string text = said[project.id];
      std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
      const bool told = text.find("interrupted") != std::string::npos || text.find("between") != std::string::npos;
      if (std::find(project.workingEither.begin(), project.workingEither.end(), now) == project.workingEither.end() && !told) {
        std::string differences = "from the state before: " + difference(now, project.workingEither.front());
        if (project.workingEither.size() > 1) differences += "; from the one after: " + difference(now, project.workingEither.back());
        report("stuck", project.name + ": the working folder holds neither the state before the operation nor the one after it (" +
                            differences + "), and status does not say so");
      }
    }
    std::set<std::string> titles;
    for (const GoalModel& goal : repository.loadGoals(project.id)) titles.insert(goal.title);
    for (const std::string& title : project.goals) {
      if (titles.count(title) == 0) report("missing", project.name + ": goal \"" + title + "\" is gone");
    }
  }

  // Uncommitted bytes: in the folder, in a backup or in a version of the
  // project that tracks the folder.
  for (const auto& [folder, files] : uncommitted) {
    const auto owner = std::find_if(listing.projects.begin(), listing.projects.end(),
                                    [&](const ProjectModel& p) { return fs::path(p.path) == folder; });
    std::vector<fs::path> places{folder};
    std::vector<std::string> versionNames;
    if (owner != listing.projects.end()) {
      for (const BackupSummary& backup : listBackups(vault, owner->id)) places.push_back(backup.directory / "files");
      for (const VersionModel& version : VersionCatalogue(versions).listVersions(owner->id)) {
        versionNames.push_back(version.version);
      }
    }
    for (const auto& [path, content] : files) {
      const bool kept =
          std::any_of(places.begin(), places.end(), [&](const fs::path& place) {
            return fs::is_regular_file(place / path) && test::readText(place / path) == content;
          }) ||
          std::any_of(versionNames.begin(), versionNames.end(),
                      [&](const std::string& version) { return storedCopy(owner->id, version, path) == content; });
      if (!kept) {
        report("lost", std::to_string(content.size()) + " uncommitted bytes of " + (folder / path).string() +
                           " are in neither the folder, a backup nor a version");
      }
    }
  }

  // The next commit after a change goes through.
  for (const ProjectState& project : expected) {
    if (listed(project.id) == nullptr) continue;
    test::writeFile(project.folder / "after-the-cut.txt", "written after the power came back\n");
    std::string err;
    if (runCli(home, {"commit", project.id, "-m", "after the cut"}, nullptr, &err) != 0) {
      report("stuck", project.name + ": the next commit fails: " + err);
    }
  }
  for (const std::string& violation : vaultViolations(vault)) report("damaged", violation);
  return found;
}

// Copies taken while one operation runs (each a point of its own).
constexpr int kCutsWhileRunning = 2;

// The operations cut.
enum class Operation { commit, rollback, clean, restoreFiles, restoreBackup, create, importArchive, goalSave };
const std::vector<std::pair<Operation, std::string>> kOperations{
    {Operation::commit, "commit"},         {Operation::rollback, "rollback"},          {Operation::clean, "clean"},
    {Operation::restoreFiles, "restore"},  {Operation::restoreBackup, "backups restore"}, {Operation::create, "create"},
    {Operation::importArchive, "import"},  {Operation::goalSave, "goal save"}};

class PowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk_.problem().empty()) GTEST_SKIP() << "power-cut test skipped: " << disk_.problem();
    const long seed = environmentNumber("KIVO_TORTURE_SEED", std::random_device{}());
    random_.seed(static_cast<unsigned>(seed));
    std::cout << "seed " << seed << " (KIVO_TORTURE_SEED)\n";
    home_ = disk_.mountPoint() / "home";
    fs::create_directories(home_);
    homeEnv_.emplace("HOME", home_.string());
    vault_ = Vault::open();  // the tool's default vault, for the checks made in this process
    work_ = disk_.mountPoint() / "work";
    for (int i = 0; i < 60; ++i) writeRandom(work_, "src/d" + std::to_string(i % 6) + "/f" + std::to_string(i) + ".txt", 500 + i * 60);
    for (int i = 0; i < 2; ++i) writeRandom(work_, "assets/big" + std::to_string(i) + ".bin", 1 << 19);
    main_ = created(work_, "main");
    makeArchive();
    disk_.sync();
  }

  // Runs kivo-cli to its end and requires success.
  std::string ok(const std::vector<std::string>& args) {
    std::string out, err;
    const int status = runCli(home_, args, &out, &err);
    EXPECT_EQ(status, 0) << args.front() << ": " << err;
    return out;
  }

  void writeRandom(const fs::path& folder, const std::string& relative, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>('a' + random_() % 26);
    test::writeFile(folder / relative, bytes);
  }

  std::string projectId(const std::string& name) {
    for (const auto& project : parseJson(ok({"--json", "projects"}))) {
      if (project.value("name", "") == name) return project.value("id", "");
    }
    return {};
  }

  // Creates a project (not cut) and returns its state.
  ProjectState created(const fs::path& folder, const std::string& name) {
    ok({"create", folder.string(), "--name", name});
    const Files files = readFolder(folder);
    return ProjectState{projectId(name), name, folder, {{"1.0.0", files}}, {"1.0.0"}, files, {}, {}};
  }

  // An archive of a project with two versions, for the imports; the project
  // itself is deleted again.
  void makeArchive() {
    const fs::path folder = disk_.mountPoint() / "source";
    for (int i = 0; i < 20; ++i) writeRandom(folder, "s/f" + std::to_string(i), 3000);
    source_ = created(folder, "imported");
    writeRandom(folder, "s/f0", 5000);
    source_.working = readFolder(folder);
    commitState(source_, "second");
    archive_ = disk_.mountPoint() / "archive.zip";
    ok({"export", source_.id, archive_.string()});
    ok({"delete", source_.id, "--yes", "--delete-backups"});
    fs::remove_all(folder);
  }

  // A commit (not cut) and its result in `project`.
  void commitState(ProjectState& project, const std::string& message) {
    ok({"commit", project.id, "-m", message});
    afterCommit(project);
  }
  void afterCommit(ProjectState& project) {
    const std::string version = parseJson(ok({"--json", "log", project.id})).front().value("version", "");
    project.versions[version] = *project.working;
    project.currents = {version};
  }

  // A user's edit of the main working folder: a few files changed, one
  // added, sometimes one removed or a large one rewritten; written to the
  // device, as files saved long ago are.
  void edit() {
    const int count = 1 + static_cast<int>(random_() % 3);
    for (int i = 0; i < count; ++i) writeRandom(work_, "src/d" + std::to_string(random_() % 6) + "/f" + std::to_string(random_() % 60) + ".txt", 1500);
    writeRandom(work_, "src/d" + std::to_string(random_() % 6) + "/new" + std::to_string(random_()) + ".txt", 700);
    if (random_() % 3 == 0) writeRandom(work_, "assets/big" + std::to_string(random_() % 2) + ".bin", 1 << 19);
    if (random_() % 3 == 0) {
      const fs::path dir = work_ / ("src/d" + std::to_string(random_() % 6));
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
      if (files.size() > 3) fs::remove(files[random_() % files.size()]);
    }
    main_.working = readFolder(work_);
    disk_.sync();
  }

  const std::string& current(const ProjectState& project) const { return *project.currents.begin(); }

  std::vector<std::string> olderVersions(const ProjectState& project) const {
    std::vector<std::string> older;
    for (const auto& [version, files] : project.versions) {
      if (versionKey(version) < versionKey(current(project))) older.push_back(version);
    }
    return older;
  }

  void ensureOlderVersions(std::size_t count) {
    while (olderVersions(main_).size() < count) {
      edit();
      commitState(main_, "more");
    }
  }

  // Makes the preconditions of `operation` (not cut) and returns the command
  // cut and, through `apply`, what its success changes in the state.
  std::vector<std::string> prepare(Operation operation, std::function<void(State&)>& apply) {
    const auto onMain = [this](std::function<void(ProjectState&)> change) {
      return [id = main_.id, change](State& state) {
        for (ProjectState& project : state) {
          if (project.id == id) change(project);
        }
      };
    };
    switch (operation) {
      case Operation::commit:
        edit();
        apply = onMain([this](ProjectState& project) { afterCommit(project); });
        return {"commit", main_.id, "-m", "edit"};
      case Operation::rollback: {
        ensureOlderVersions(2);
        edit();
        const auto older = olderVersions(main_);
        const std::string target = older[random_() % older.size()];
        apply = onMain([target](ProjectState& project) {
          std::erase_if(project.versions, [&](const auto& v) { return versionKey(v.first) > versionKey(target); });
          project.currents = {target};
          project.working = project.versions[target];
        });
        return {"rollback", main_.id, target, "--yes"};
      }
      case Operation::clean:
        edit();
        apply = onMain([this](ProjectState& project) { project.working = project.versions[current(project)]; });
        return {"clean", main_.id, "--yes"};
      case Operation::restoreFiles: {
        ensureOlderVersions(1);
        edit();
        const auto older = olderVersions(main_);
        const std::string version = older[random_() % older.size()];
        apply = onMain([version](ProjectState& project) {
          for (const auto& [path, content] : project.versions[version]) {
            if (path.starts_with("src/")) (*project.working)[path] = content;
          }
        });
        return {"restore", main_.id, version, "src"};
      }
      case Operation::restoreBackup: {
        edit();
        const Files& base = main_.versions[current(main_)];
        const Files backedUp = uncommittedIn(*main_.working, base);
        std::vector<std::string> deleted;
        for (const auto& [path, content] : base) {
          if (main_.working->count(path) == 0) deleted.push_back(path);
        }
        ok({"clean", main_.id, "--yes"});
        main_.working = base;
        const std::string id = parseJson(ok({"--json", "backups", main_.id})).front().value("id", "");
        edit();
        apply = onMain([backedUp, deleted](ProjectState& project) {
          for (const auto& [path, content] : backedUp) (*project.working)[path] = content;
          for (const std::string& path : deleted) project.working->erase(path);
        });
        return {"backups", main_.id, "restore", id, "--yes"};
      }
      case Operation::create: {
        const fs::path folder = disk_.mountPoint() / "fresh";
        for (int i = 0; i < 30; ++i) writeRandom(folder, "f" + std::to_string(i), 2000 + 100 * i);
        disk_.sync();
        const Files files = readFolder(folder);
        extraUncommitted_ = {folder, files};
        apply = [this, folder, files](State& state) {
          state.push_back(ProjectState{projectId("fresh"), "fresh", folder, {{"1.0.0", files}}, {"1.0.0"}, files, {}, {}});
        };
        return {"create", folder.string(), "--name", "fresh"};
      }
      case Operation::importArchive: {
        const fs::path folder = disk_.mountPoint() / "imported";
        apply = [this, folder](State& state) {
          ProjectState imported = source_;
          imported.folder = folder;
          imported.working = Files{};  // an import leaves the folder to the user
          state.push_back(imported);
        };
        return {"import", archive_.string(), "--path", folder.string()};
      }
      case Operation::goalSave: {
        const Json goals = parseJson(ok({"--json", "goals", main_.id}));
        const std::string title = "goal " + std::to_string(++goalCount_);
        if (goals.empty() || random_() % 2 == 0) {
          apply = onMain([title](ProjectState& project) { project.goals.insert(title); });
          return {"goal-add", main_.id, "--title", title};
        }
        const Json& goal = goals[random_() % goals.size()];
        const std::string old = goal.value("title", "");
        apply = onMain([title, old](ProjectState& project) {
          project.goals.erase(old);
          project.goals.insert(title);
        });
        return {"goal-edit", main_.id, goal.value("id", ""), "--title", title};
      }
    }
    return {};
  }

  // Removes the projects an operation added (not cut), so that every round
  // starts from the main project alone.
  void removeAddedProjects(State& state) {
    for (const ProjectState& project : state) {
      if (project.id == main_.id || project.id.empty()) continue;
      ok({"delete", project.id, "--yes", "--delete-backups"});
      fs::remove_all(project.folder);
    }
    std::erase_if(state, [&](const ProjectState& p) { return p.id != main_.id; });
    disk_.sync();
  }

  // Runs the check on a copy of a cut during or after `operation` and
  // records what it found.
  void check(const fs::path& copy, const State& expected, const std::vector<std::pair<fs::path, Files>>& uncommitted,
             const std::vector<std::string>& retry, const std::string& operation, const std::string& where) {
    const auto lines = disk_.inspect(copy, [&] { return checkCopy(*vault_, home_, expected, uncommitted, retry); });
    fs::remove(copy);
    Tally& tally = tallies_[operation];
    ++tally.cuts;
    if (!lines.empty()) ++tally.failedCuts;
    for (const std::string& line : lines) {
      const std::size_t tab = line.find('\t');
      const std::string kind = tab == std::string::npos ? "damaged" : line.substr(0, tab);
      const std::string text = line.substr(tab == std::string::npos ? 0 : tab + 1);
      ++tally.violations;
      ++violations_[kind];
      if (kind == "lost") lostBytes_ += std::stoll(text);  // the text starts with the number of bytes
      ADD_FAILURE() << operation << " " << where << ": " << kind << ": " << text;
    }
  }

  // The report at the end.
  void printReport() const {
    std::cout << "power cuts per operation (while running / after success), cuts that found violations, violations:\n";
    for (const auto& [operation, name] : kOperations) {
      const auto it = tallies_.find(name);
      const Tally tally = it == tallies_.end() ? Tally{} : it->second;
      std::cout << "  " << name << ": " << tally.cuts - tally.cutsAfter << " / " << tally.cutsAfter << ", "
                << tally.failedCuts << " with violations, " << tally.violations << " violations\n";
    }
    std::cout << "violations by kind:";
    for (const std::string& kind : kKinds) {
      const auto it = violations_.find(kind);
      std::cout << " " << kind << " " << (it == violations_.end() ? 0 : it->second);
    }
    std::cout << "; uncommitted bytes lost: " << lostBytes_ << "\n";
  }

  struct Tally {
    int cuts = 0;
    int cutsAfter = 0;
    int failedCuts = 0;
    int violations = 0;
  };

  test::TempDir scratch_;
  LoopFileSystem disk_{scratch_.path(), 160, extraMountOptions()};
  test::ScopedEnv userProfile_{"USERPROFILE", std::nullopt};
  std::optional<test::ScopedEnv> homeEnv_;
  std::unique_ptr<Vault> vault_;
  fs::path home_;
  fs::path work_;
  fs::path archive_;
  ProjectState main_;
  ProjectState source_;
  std::optional<std::pair<fs::path, Files>> extraUncommitted_;
  int goalCount_ = 0;
  std::mt19937 random_;
  std::map<std::string, Tally> tallies_;
  std::map<std::string, int> violations_;
  long long lostBytes_ = 0;
};

TEST_F(PowerCut, AcknowledgedResultsSurviveACutAtAnyMoment) {
  const long points = environmentNumber("KIVO_POWERCUT_POINTS", 48);
  std::map<std::string, Clock::duration> usual;
  const fs::path after = scratch_.path() / "after.img";
  long made = 0;
  for (long round = 0; made < points; ++round) {
    const auto& [operation, name] = kOperations[static_cast<std::size_t>(round) % kOperations.size()];
    extraUncommitted_.reset();
    std::function<void(State&)> apply;
    const std::vector<std::string> command = prepare(operation, apply);
    disk_.sync();  // what came before is long written: a cut finds only the operation's own faults
    State before{main_};
    std::vector<std::pair<fs::path, Files>> uncommitted{{work_, uncommittedIn(*main_.working, main_.versions[current(main_)])}};
    if (extraUncommitted_) uncommitted.push_back(*extraUncommitted_);
    const bool repeatable = operation == Operation::create || operation == Operation::importArchive;
    const std::vector<std::string> retry = repeatable ? command : std::vector<std::string>{};

    // Cuts at random moments from the start to the usual end (the time
    // stopped for a copy not counted), then one at its success.
    const Clock::duration expected = usual.count(name) ? usual[name] : Clock::duration(60ms);
    std::vector<std::chrono::microseconds> delays;
    for (int i = 0; i < kCutsWhileRunning; ++i) {
      delays.push_back(std::chrono::duration_cast<std::chrono::microseconds>(expected) * (random_() % 1000) / 1000);
    }
    std::sort(delays.begin(), delays.end());
    CliProcess process(home_, command);
    std::vector<std::pair<fs::path, std::chrono::microseconds>> during;  // copy, moment in the run
    Clock::duration paused{};
    for (const auto delay : delays) {
      if (!process.runsAfter(std::chrono::duration_cast<std::chrono::microseconds>(delay + paused)) || !process.pause()) break;
      const auto stopped = Clock::now();
      const fs::path copy = scratch_.path() / ("during" + std::to_string(during.size()) + ".img");
      if (disk_.copyTo(copy)) during.emplace_back(copy, delay);
      paused += Clock::now() - stopped;
      process.resume();
    }
    const int status = process.wait();
    const bool cutAfter = status == 0 && disk_.copyTo(after);
    usual[name] = process.ended() - process.started() - paused;
    if (status != 0) {
      ADD_FAILURE() << process.describe();
      break;
    }

    State state = before;
    apply(state);
    main_ = state.front();
    // The model must match the original, which no cut touched.
    for (const ProjectState& project : state) {
      EXPECT_TRUE(readFolder(project.folder) == *project.working) << "the test's model of " << project.name << " after " << name;
    }
    const std::string where = "(round " + std::to_string(round) + ", ";
    for (const auto& [copy, delay] : during) {
      ++made;
      check(copy, eitherState(before, state), uncommitted, retry, name, where + "cut " + std::to_string(delay.count()) + " us in)");
    }
    if (cutAfter) {
      ++made;
      ++tallies_[name].cutsAfter;
      check(after, state, uncommitted, retry, name, where + "cut after its success)");
    }
    removeAddedProjects(state);
    main_ = state.front();
  }
  printReport();
}

}  // namespace
}  // namespace kivo::torture
