// A bounded mutation fuzzer of everything Kivo reads from outside: the JSON
// records of the vault (project, version, goals, history lines, settings,
// index, commit journal) and project archives. Each input must be read or
// refused with an error; nothing may crash, hang or write outside the vault,
// and no damaged project record may make a read, a command or recovery
// remove a complete version.
// KIVO_FUZZ_SECONDS sets how long each target runs (default: a short run),
// KIVO_FUZZ_SEED the seed.
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "core/domain/workflows/workflow_test_support.h"
#include "core/support/json.h"
#include "data/models/app_preferences.h"
#include "data/models/goal_model.h"
#include "data/models/history_model.h"
#include "data/models/project_model.h"
#include "data/models/version_model.h"
#include "data/repositories/project_repository.h"
#include "domain/services/commit_journal.h"
#include "domain/services/snapshot_integrity.h"
#include "domain/services/vault_recovery.h"
#include "domain/services/working_folder_scan.h"
#include "domain/workflows/commit.h"
#include "domain/workflows/import_project.h"
#include "domain/workflows/uncommitted_flag.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

double fuzzSeconds() {
  const char* value = std::getenv("KIVO_FUZZ_SECONDS");
  return value ? std::atof(value) : 3.0;
}

unsigned fuzzSeed() {
  const char* value = std::getenv("KIVO_FUZZ_SEED");
  return value ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : std::random_device{}();
}

// Pieces of JSON that make a mutation more likely to reach deep code.
const std::vector<std::string> kTokens{"{", "}", "[", "]", "\"", ":", ",", "null", "true", "-1", "1e999", "0.5",
                                       "\"\\u0000\"", "\"\\ud800\"", "\"version\"", "\"file_hashes\"", "\"../x\"",
                                       "\"id\"", "\"2024-02-30T25:61:61\"", "18446744073709551616", "\xff\xfe"};

class Mutator {
 public:
  explicit Mutator(unsigned seed) : random_(seed) {}

  std::string mutate(std::string input) {
    const int steps = 1 + static_cast<int>(random_() % 4);
    for (int i = 0; i < steps; ++i) {
      const std::size_t at = input.empty() ? 0 : random_() % (input.size() + 1);
      switch (random_() % 8) {
        case 0:
          if (!input.empty()) input[at % input.size()] ^= static_cast<char>(1 << (random_() % 8));
          break;
        case 1:
          if (!input.empty()) input.erase(at % input.size(), 1 + random_() % 8);
          break;
        case 2: input.insert(at, kTokens[random_() % kTokens.size()]); break;
        case 3: input.resize(at); break;
        case 4: {  // nest deeply where the mutation lands
          const std::size_t depth = 1 + random_() % 200000;
          input.insert(at, std::string(depth, random_() % 2 ? '[' : '{'));
          break;
        }
        case 5: {
          if (input.empty()) break;
          const std::size_t from = random_() % input.size();
          input.insert(at, input.substr(from, 1 + random_() % 64));
          break;
        }
        case 6:
          if (!input.empty()) input[at % input.size()] = static_cast<char>(random_());
          break;
        default: input.insert(at, std::string(1 + random_() % 4, static_cast<char>(random_())));
      }
    }
    return input;
  }

  std::mt19937& random() { return random_; }

 private:
  std::mt19937 random_;
};

// Runs `read` on mutations of the seeds for the fuzzing time. Every
// exception is a refusal; anything else (a crash, a hang) ends the test run.
std::size_t fuzz(const std::vector<std::string>& seeds, const std::function<void(const std::string&)>& read) {
  const unsigned seed = fuzzSeed();
  std::cout << "seed " << seed << " (KIVO_FUZZ_SEED)\n";
  Mutator mutator(seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(fuzzSeconds());
  std::size_t runs = 0;
  const auto run = [&](const std::string& input) {
    try {
      read(input);
    } catch (const std::exception&) {
      // refused: what every damaged input must end in
    }
    ++runs;
  };
  for (const std::string& each : seeds) run(each);  // each seed as it stands, once
  std::string input;
  while (std::chrono::steady_clock::now() < end) {
    // Mostly mutate the last input further, sometimes start again from a seed.
    if (input.empty() || mutator.random()() % 8 == 0) input = seeds[mutator.random()() % seeds.size()];
    input = mutator.mutate(std::move(input));
    if (input.size() > (1u << 20)) input.resize(1u << 20);
    run(input);
  }
  return runs;
}

const char kProject[] = R"({"id":"p","name":"n","description":"","path":"/w","created_at":"2024-01-01T10:00:00.000",)"
                        R"("last_opened_at":"2024-01-01","current_version":"1.0.0","tags":["a"],"version_count":1,)"
                        R"("has_uncommitted_changes":false,"open_goals_count":0})";
const char kVersion[] = R"({"version":"1.0.0","message":"m","created_at":"2024-01-01T10:00:00.000",)"
                        R"("completed_goal_ids":["g"],"tags":[],"author_note":null,"file_count":1,)"
                        R"("total_size_bytes":3,"file_hashes":{"a/b.txt":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}})";
const char kGoals[] = R"([{"id":"g","title":"t","description":"","type":"bugFix","priority":"high","status":"open",)"
                      R"("deadline":"2024-02-01T00:00:00.000","created_at":"2024-01-01","completed_at":null,)"
                      R"("linked_commit_versions":["1.0.0"]}])";
const char kHistory[] = R"({"id":"h","type":"commit","timestamp":"2024-01-01T10:00:00.000","message":"m",)"
                        R"("metadata":{"version":"1.0.0","tags":["x"],"nested":{"a":[1,2,{"b":null}]}}})";
const char kJournal[] = R"({"version":"1.0.1","completed_goal_ids":["g"],"completed_at":"2024-01-01",)"
                        R"("entry":{"id":"h","type":"commit","timestamp":"2024-01-01","message":"m","metadata":{}}})";

// A history line whose metadata nests 100,000 deep: valid JSON of 200 KB.
std::string deepHistoryLine() {
  const std::size_t depth = 100000;
  return R"({"id":"h","type":"commit","timestamp":"2024-01-01","message":"m","metadata":{"a":)" +
         std::string(depth, '[') + std::string(depth, ']') + "}}";
}

TEST(RecordFuzzTest, EveryRecordReaderRefusesDamageWithoutCrashing) {
  const std::vector<std::string> seeds{kProject, kVersion, kGoals, kHistory, kJournal, deepHistoryLine(),
                                       R"({"theme_mode":"dark","color_theme":"ocean","font":"mono"})",
                                       R"({"projects":["a","b"]})"};
  const std::size_t runs = fuzz(seeds, [](const std::string& text) {
    const Json json = parseJson(text);
    // Each reader gets every shape: what is refused by one is food for the next.
    const auto attempt = [&](const auto& read) {
      try {
        read();
      } catch (const std::exception&) {
      }
    };
    attempt([&] { ProjectModel::fromJson(json).toJson(); });
    attempt([&] { VersionModel::fromJson(json).toJson(); });
    attempt([&] {
      if (json.is_array()) {
        for (const auto& item : json) GoalModel::fromJson(item).toJson();
      }
    });
    attempt([&] { toCompactJson(HistoryEntry::fromJson(json).toJson()); });
    attempt([&] { CommitJournal::fromJson(json).toJson(); });
    attempt([&] { AppPreferences::fromJson(json).toJson(); });
    attempt([&] { json_field::optionalStringList(json_field::requireObject(json, "index"), "projects"); });
  });
  std::cout << runs << " inputs\n";
}

// A project of four versions whose record is replaced by mutations of itself
// (and of the shapes a restored or hand-edited record takes: no current
// version, null, a lower one, one with a space), then read the ways the
// listing, `status`, `verify` and every writer read it. Each run, every
// version must still be there with its record.
class ProjectRecordFuzzTest : public test::WorkflowTest {};

TEST_F(ProjectRecordFuzzTest, NoRecordMakesAnyReaderOrRecoveryRemoveACompleteVersion) {
  write("a.txt", "one");
  const ProjectModel project = createProject();
  for (const char* text : {"two", "three", "four"}) {
    write("a.txt", text);
    commitChanges(repo, versions, project.id, {.message = text});
  }
  const fs::path dir = projectDir(project.id);
  std::vector<std::pair<fs::path, std::string>> complete;
  for (const char* version : {"1.0.0", "1.0.1", "1.0.2", "1.0.3"}) {
    complete.emplace_back(dir / "versions" / version / "meta.json", test::readText(dir / "versions" / version / "meta.json"));
  }
  const std::string record = test::readText(dir / "meta.json");
  std::vector<std::string> seeds{record};
  for (const Json& value : {Json(nullptr), Json("1.0.0"), Json("1.0.0 "), Json("1.0.1"), Json(""), Json(3)}) {
    Json json = parseJson(record);
    json["current_version"] = value;
    seeds.push_back(toPrettyJson(json));
  }
  Json without = parseJson(record);
  without.erase("current_version");
  seeds.push_back(toPrettyJson(without));
  const std::string history = test::readText(dir / "history.jsonl");

  std::size_t removed = 0;
  const ProjectRepository detecting{vault()};
  const std::size_t runs = fuzz(seeds, [&](const std::string& text) {
    test::writeFile(dir / "meta.json", text);
    test::writeFile(dir / "history.jsonl", history);  // repairs append to it; keep it small
    const auto attempt = [](const auto& read) {
      try {
        read();
      } catch (const std::exception&) {
      }
    };
    attempt([&] { detecting.loadProjectListing(); });
    attempt([&] {  // what `status` does
      ProjectScan scan{*repo.loadProject(project.id), {}};
      scan.changes = scanAgainstCurrentVersion(vault(), scan.project);
      storeScannedFlag(repo, scan);
    });
    attempt([&] { SnapshotIntegrity(versions).verifyIntegrity(project.id); });
    attempt([&] { const VaultLock lock = lockProjectForWriting(vault(), project.id); });
    vault().takeRecoveryNotices();
    for (const auto& [file, content] : complete) {
      if (!fs::exists(file) || test::readText(file) != content) {
        ++removed;
        ADD_FAILURE() << file << " went with the record:\n" << text;
        test::writeFile(file, content);  // so that later runs are judged on their own
      }
    }
  });
  std::cout << runs << " records, " << removed << " complete versions removed\n";
  EXPECT_EQ(removed, 0u);
}

// The project directory files an archive holds, as export writes them.
void writeArchive(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
  int code = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, content] : entries) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

class ArchiveFuzzTest : public test::VaultTest {};

TEST_F(ArchiveFuzzTest, ImportRefusesDamagedArchivesWithoutCrashingOrLeavingAnything) {
  const test::TempDir scratch;
  const fs::path seedFile = scratch / "seed.zip";
  writeArchive(seedFile, {{"p/meta.json", kProject},
                          {"p/goals.json", kGoals},
                          {"p/history.jsonl", std::string(kHistory) + "\n"},
                          {"p/versions/1.0.0/meta.json", kVersion},
                          {"p/versions/1.0.0/files/a/b.txt", "abc"}});
  const std::string seed = test::readText(seedFile);
  const ProjectRepository repository(vault(), nullptr);
  const fs::path archive = scratch / "mutated.zip";
  const std::size_t runs = fuzz({seed}, [&](const std::string& bytes) {
    test::writeFile(archive, bytes);
    const std::string id = importProject(repository, archive, {.workingFolder = scratch / "work"});
    repository.deleteProject(id);  // keep the vault small for the next input
  });
  std::cout << runs << " archives\n";
  // Nothing outside the vault's projects folder, and no staging left.
  for (const auto& entry : fs::directory_iterator(vaultRoot() / "projects")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".import_")) << entry.path();
  }
  for (const auto& entry : fs::directory_iterator(home())) {
    EXPECT_EQ(entry.path(), vaultRoot()) << entry.path();
  }
  for (const auto& entry : fs::directory_iterator(vaultRoot() / ".locks")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("work-")) << entry.path();
  }
}

}  // namespace
}  // namespace kivo
