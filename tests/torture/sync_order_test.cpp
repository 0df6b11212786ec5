// Runs every writing kivo-cli command under the sync-trace library
// (sync_trace/sync_trace.cpp) and checks, from the order of its calls, that
// what a command publishes survives a power cut:
//  - a publishing rename or link (one that makes something reachable under a
//    name readers see) comes after the sync of everything it publishes: the
//    file's fsync, the fsync of every file and folder of a tree, or a syncfs;
//  - the directory it lands in (or leaves, for a trash rename) is fsynced
//    after it, before the next publishing step or record and before exit;
//  - files written or removed outside the vault (the working folder, an
//    export) are durable before the next record in the vault and before exit;
//  - no record of the vault is left written but not synced at exit.
// Hidden names (temporaries, staging trees, work folders, caches, locks) are
// the inside of a step, not what it publishes. Every path of the test lives
// on one file system, so a syncfs covers everything written before it.
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "core/support/json.h"

namespace fs = std::filesystem;

namespace kivo::torture {
namespace {

bool isUnder(const std::string& path, const std::string& root) {
  return path == root || (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/');
}

std::string parentOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// Replays one command's trace against a model of what is durable.
class SyncOrderCheck {
 public:
  explicit SyncOrderCheck(fs::path vault) : vault_(std::move(vault).string()) {}

  // The broken rules, one line each, with the trace line that broke them.
  std::vector<std::string> run(const fs::path& traceFile) {
    std::ifstream in(traceFile);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string call, first, second;
      std::getline(fields, call, '\t');
      std::getline(fields, first, '\t');
      std::getline(fields, second, '\t');
      step(call, first, second, line);
    }
    requireLandedSynced("exit");
    requireOutsideVaultSynced("exit");
    for (const std::string& file : dirtyContent_) {
      if (inVault(file) && !isHidden(file)) violations_.push_back("exit: record written, never synced: " + file);
    }
    return violations_;
  }

 private:
  void step(const std::string& call, const std::string& first, const std::string& second, const std::string& line) {
    if (call == "syncfs") {
      dirtyContent_.clear();
      dirtyEntries_.clear();
      landed_.clear();
    } else if (call == "fsync") {
      dirtyContent_.erase(first);
      dirtyEntries_.erase(first);
      landed_.erase(first);
    } else if (call == "create" || call == "openw") {
      if (inVault(first) && !isHidden(first)) recordWritten(line);
      dirtyContent_.insert(first);
      if (call == "create") dirtyEntries_.insert(parentOf(first));
    } else if (call == "mkdir" || call == "unlink") {
      dirtyEntries_.insert(parentOf(first));
      if (call == "unlink") dirtyContent_.erase(first);  // a removed file's bytes need not last
    } else if (call == "rename" || call == "link") {
      const bool trash = fs::path(second).filename().string().starts_with(".trash-");
      // A working file replaced by a rename is acknowledged by the vault
      // record that follows (the operation journal holds the plan until
      // then): it must be on the disk before that record, checked there.
      const bool publishing = inVault(second) && !isHidden(second);
      if (publishing || trash) requireLandedSynced(line);
      if (publishing && inVault(second)) requireOutsideVaultSynced(line);
      if (publishing) requireDurable(first, call == "rename", line);
      if (call == "rename") moveDirtyState(first, second);
      dirtyEntries_.insert(parentOf(second));
      if (call == "rename") dirtyEntries_.insert(parentOf(first));
      if (publishing || trash) {
        landed_.insert(parentOf(second));
        if (call == "rename") landed_.insert(parentOf(first));
      }
    }
  }

  // A record of the vault is about to change (a history line appended).
  void recordWritten(const std::string& line) {
    requireLandedSynced(line);
    requireOutsideVaultSynced(line);
  }

  void requireDurable(const std::string& source, bool tree, const std::string& line) {
    for (const auto* dirty : {&dirtyContent_, &dirtyEntries_}) {
      for (const std::string& path : *dirty) {
        if (tree ? isUnder(path, source) : path == source) {
          violations_.push_back(line + ": published before it was synced: " + path);
          return;
        }
      }
    }
  }

  void requireLandedSynced(const std::string& line) {
    for (const std::string& dir : landed_) violations_.push_back(line + ": not synced after a rename or link: " + dir);
    landed_.clear();
  }

  void requireOutsideVaultSynced(const std::string& line) {
    for (const auto* dirty : {&dirtyContent_, &dirtyEntries_}) {
      for (const std::string& path : *dirty) {
        if (!inVault(path) && isWatched(path)) violations_.push_back(line + ": working change not synced: " + path);
      }
    }
    // Reported once: the next record would only repeat it.
    std::erase_if(dirtyContent_, [&](const std::string& path) { return !inVault(path); });
    std::erase_if(dirtyEntries_, [&](const std::string& path) { return !inVault(path); });
  }

  // A rename carries what is not yet durable in what it moves.
  void moveDirtyState(const std::string& from, const std::string& to) {
    for (auto* dirty : {&dirtyContent_, &dirtyEntries_}) {
      std::set<std::string> moved;
      for (auto it = dirty->begin(); it != dirty->end();) {
        if (isUnder(*it, from)) {
          moved.insert(to + it->substr(from.size()));
          it = dirty->erase(it);
        } else {
          ++it;
        }
      }
      dirty->insert(moved.begin(), moved.end());
    }
  }

  bool inVault(const std::string& path) const { return isUnder(path, vault_); }
  // Everything the commands of this test write lives below the vault's home.
  bool isWatched(const std::string& path) const { return isUnder(path, parentOf(parentOf(vault_))); }

  // A temporary, staging, trash, work, cache or lock name on the way from
  // the vault (or from the home, outside it). A hidden file in a folder
  // readers see (the commit journal) is a record all the same.
  bool isHidden(const std::string& path) const {
    const fs::path base = inVault(path) ? fs::path(vault_) : fs::path(parentOf(parentOf(vault_)));
    const fs::path relative = fs::path(path).lexically_relative(base);
    for (const auto& part : relative.parent_path()) {
      if (part.string().starts_with(".")) return true;
    }
    const std::string name = relative.filename().string();
    return name.ends_with(".tmp") || name.starts_with(".trash-") || name.starts_with(".import_") ||
           name.starts_with(".create-");
  }

  std::string vault_;
  std::set<std::string> dirtyContent_;  // files whose bytes may not be on the disk
  std::set<std::string> dirtyEntries_;  // directories whose entries may not be on the disk
  std::set<std::string> landed_;        // directories a publishing rename or link changed, not yet synced
  std::vector<std::string> violations_;
};

class SyncOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::canonical(dir_.path());
    work_ = home_ / "work";
    for (int i = 0; i < 12; ++i) test::writeFile(work_ / ("d" + std::to_string(i % 3) + "/f" + std::to_string(i)), "v0 " + std::to_string(i));
  }

  // Runs a command under the trace and checks the trace; returns its output.
  std::string traced(const std::vector<std::string>& args) {
    const fs::path trace = home_ / ("trace-" + std::to_string(++commands_) + ".txt");
    CliProcess process(home_, args,
                       {"LD_PRELOAD=" KIVO_SYNC_TRACE_PATH, "KIVO_SYNC_TRACE=" + trace.string(),
                        "ASAN_OPTIONS=verify_asan_link_order=0"});
    const int status = process.wait();
    EXPECT_EQ(status, 0) << process.describe();
    EXPECT_TRUE(fs::exists(trace)) << "no trace of " << process.describe();
    std::string name;
    for (const auto& arg : args) name += arg + " ";
    for (const std::string& violation : SyncOrderCheck(home_ / ".kivo/ProjectVault").run(trace)) {
      ADD_FAILURE() << name << "\n  " << violation;
    }
    // Each lock an operation needs is taken once: nested steps reuse the hold.
    for (const auto& [lockFile, count] : lockAcquisitions(trace)) {
      EXPECT_EQ(count, 1) << name << "takes " << lockFile << " " << count << " times";
    }
    // Under its lock a commit reads the goals once (its session's), for the
    // record's counts and the goals it completes.
    if (args.front() == "commit") {
      EXPECT_EQ(goalReadsUnderProjectLock(trace), 1) << name;
    }
    fs::remove(trace);
    return process.out();
  }

  static std::map<std::string, int> lockAcquisitions(const fs::path& traceFile) {
    std::map<std::string, int> counts;
    std::ifstream in(traceFile);
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("flock\t")) ++counts[line.substr(6)];
    }
    return counts;
  }

  // The reads of a goals file after the first project lock was taken.
  static int goalReadsUnderProjectLock(const fs::path& traceFile) {
    std::ifstream in(traceFile);
    bool locked = false;
    int reads = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("flock\t") && line.find("/project-") != std::string::npos) locked = true;
      if (locked && line.starts_with("openr\t") && line.ends_with("/goals.json")) ++reads;
    }
    return reads;
  }

  std::string plain(const std::vector<std::string>& args) {
    std::string out, err;
    EXPECT_EQ(runCli(home_, args, &out, &err), 0) << err;
    return out;
  }

  void edit(const std::string& tag) {
    test::writeFile(work_ / "d0/f0", tag + " edited");
    test::writeFile(work_ / ("new/" + tag), tag);
  }

  test::TempDir dir_;
  fs::path home_;
  fs::path work_;
  int commands_ = 0;
};

TEST_F(SyncOrder, EveryWriterSyncsWhatItPublishesBeforeAndItsDirectoryAfter) {
  traced({"create", work_.string(), "--name", "p"});
  edit("one");
  traced({"commit", "p", "-m", "one"});
  traced({"goal-add", "p", "--title", "g"});
  const std::string goal = parseJson(plain({"--json", "goals", "p"})).at(0).value("id", "");
  traced({"goal-edit", "p", goal, "--status", "inProgress"});
  traced({"notes", "p", "--set", "notes"});
  edit("two");
  traced({"commit", "p", "-m", "two", "--complete", goal});
  edit("uncommitted");
  traced({"rollback", "p", "1.0.1", "--yes"});
  edit("cleaned");
  traced({"clean", "p", "--yes"});
  const std::string backup = parseJson(plain({"--json", "backups", "p"})).at(0).value("id", "");
  traced({"backups", "p", "restore", backup, "--yes"});
  traced({"restore", "p", "1.0.0", "d0/f0"});
  traced({"restore", "p", "1.0.0", "d1", "--to", (home_ / "elsewhere").string()});

  // A stored copy damaged where the working folder still holds its bytes.
  traced({"clean", "p", "--yes"});
  const fs::path stored = home_ / ".kivo/ProjectVault/projects" / parseJson(plain({"--json", "projects"})).at(0).value("id", "") /
                          "versions/1.0.1/files/d1/f1";
  fs::permissions(stored, fs::perms::owner_write, fs::perm_options::add);
  test::writeFile(stored, "damaged");
  traced({"verify", "p", "--repair"});
  EXPECT_EQ(test::readText(stored), "v0 1");

  // An import needs a project of another id: one exported and deleted.
  fs::create_directories(home_ / "copy");
  test::writeFile(home_ / "copy/a/b.txt", "copy");
  traced({"create", (home_ / "copy").string(), "--name", "copy"});
  traced({"export", "copy", (home_ / "copy.zip").string()});
  traced({"delete", "copy", "--yes"});
  traced({"import", (home_ / "copy.zip").string(), "--path", (home_ / "imported").string()});

  edit("three");
  traced({"commit", "p", "-m", "three"});
  traced({"prune", "p", "--keep", "1", "--yes"});
  traced({"delete", "p", "--yes", "--keep-backups"});
}

}  // namespace
}  // namespace kivo::torture
