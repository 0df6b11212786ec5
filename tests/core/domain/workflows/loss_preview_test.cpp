/*
 * Checks that previews of a rollback or a prune name the versions that would go without changing
 * anything, and that the prunes then leave what was promised. The fixture commits a series of
 * versions one day apart, and snapshots of the vault's project folder and the working folder are
 * compared around the previews. Previews list versions newest first, while the prunes return the
 * versions that are left, oldest first. The confirmation texts are built from the same previews.
 */
#include "domain/workflows/loss_preview.h"

#include <map>

#include <gtest/gtest.h>

#include "core/domain/services/version_test_support.h"
#include "core/support/errors.h"
#include "domain/workflows/commit.h"
#include "core/support/input_text.h"
#include "domain/workflows/maintenance.h"
#include "domain/workflows/prune_input.h"
#include "domain/workflows/prune_request.h"
#include "domain/workflows/rollback.h"
#include "workflow_test_support.h"

namespace fs = std::filesystem;

namespace kivo {
namespace {

// Keeps the order of the list, so the comparisons check the sorting as well.
std::vector<std::string> texts(const std::vector<VersionModel>& list) {
  std::vector<std::string> result;
  for (const VersionModel& version : list) result.push_back(version.version);
  return result;
}

class LossPreviewTest : public test::WorkflowTest {
 protected:
  // Versions 1.0.0 to 1.0.4, one a day apart ending today.
  void SetUp() override {
    clock = LocalDateTime::fromParts(2024, 3, 8, 12);
    write("counter.txt", "0");
    project = createProject();
    for (int i = 1; i <= 4; ++i) {
      // The clock moves before each commit. Creation falls on 8 March at noon and the commits on 9
      // to 12 March, which leaves the clock at the time of 1.0.4.
      clock = clock + std::chrono::hours(24);
      write("counter.txt", std::to_string(i));
      // The project is replaced by each commit's result, so the tests start with 1.0.4 as its
      // current version.
      project = commitChanges(repo, versions, project.id, {.message = "step"}).project;
    }
  }

  // Everything in the vault and the working folder, to prove nothing changed.
  std::map<std::string, std::string> everything() const {
    std::map<std::string, std::string> all = test::fileTree(projectDir(project.id));
    // The prefix keeps a working file from overwriting a vault file with the same relative path in
    // the map.
    for (const auto& [path, content] : test::fileTree(work.path())) all["work/" + path] = content;
    return all;
  }

  ProjectModel project;
};

TEST_F(LossPreviewTest, RollbackPreviewNamesWhatWouldGoAndChangesNothing) {
  write("counter.txt", "uncommitted");
  write("extra.txt", "new");
  // Taken after the two edits, so the comparison covers uncommitted work too.
  const auto before = everything();
  const RollbackPreview preview = previewRollback(repo, versions, project, "1.0.1");
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(texts(preview.discarded), (std::vector<std::string>{"1.0.4", "1.0.3", "1.0.2"}));
  EXPECT_EQ(preview.workingFilesChanged, 2u);  // counter.txt rewritten, extra.txt deleted
  EXPECT_EQ(preview.uncommittedChanges, 2u);
  EXPECT_THROW(previewRollback(repo, versions, project, "1.0.4"), InputError);  // not below the current one
}

TEST_F(LossPreviewTest, PrunePreviewsMatchWhatPruningDeletes) {
  const auto before = everything();
  const PrunePreview newest = previewKeepNewest(repo, versions, project, 2);
  // Two days before 12 March at noon is 10 March at noon, exactly when 1.0.2 was made. That
  // version is not older than the limit and stays; 1.0.1 and 1.0.0 go.
  const PrunePreview aged = previewPruneOlderThan(repo, versions, project, 2);
  const PrunePreview chosen = previewPruneSelected(repo, versions, project, {"1.0.0", "1.0.2"});
  EXPECT_EQ(everything(), before);

  EXPECT_EQ(texts(newest.deleted), (std::vector<std::string>{"1.0.2", "1.0.1", "1.0.0"}));
  EXPECT_EQ(newest.kept, 2u);
  EXPECT_EQ(newest.protectedVersion, "1.0.4");
  EXPECT_EQ(texts(aged.deleted), (std::vector<std::string>{"1.0.1", "1.0.0"}));
  EXPECT_EQ(texts(chosen.deleted), (std::vector<std::string>{"1.0.2", "1.0.0"}));
  // The current version cannot be selected for deletion, and keeping zero versions is refused as
  // well.
  EXPECT_THROW(previewPruneSelected(repo, versions, project, {"1.0.4"}), InputError);
  EXPECT_THROW(previewKeepNewest(repo, versions, project, 0), InputError);

  // These prunes do delete, and the second works on what the first left: three versions remain,
  // then the newest two.
  EXPECT_EQ(texts(pruneVersionsOlderThan(repo, versions, project, 2)), (std::vector<std::string>{"1.0.2", "1.0.3", "1.0.4"}));
  EXPECT_EQ(texts(keepNewestVersions(repo, versions, project, 2)), (std::vector<std::string>{"1.0.3", "1.0.4"}));
}

// Each kind of request, one after the other on the same versions: the question
// carries the kind's title and is absent when nothing would go, and the prune
// deletes exactly what its preview named.
TEST_F(LossPreviewTest, PruneRequestsAskByKindAndDeleteWhatTheyPreviewed) {
  using Kind = PruneRequest::Kind;
  const struct {
    PruneRequest request;
    std::optional<std::string> title;
    // The versions that remain after this case. Each case starts from what the one before left, so
    // the repeated request finds just two versions, has nothing to delete and asks no question.
    std::vector<std::string> left;
  } cases[] = {
      {{.kind = Kind::selected, .versions = {"1.0.0"}}, "Confirm prune", {"1.0.1", "1.0.2", "1.0.3", "1.0.4"}},
      {{.kind = Kind::olderThanDays, .count = 2}, "Prune by age", {"1.0.2", "1.0.3", "1.0.4"}},
      {{.kind = Kind::keepNewest, .count = 2}, "Keep newest versions", {"1.0.3", "1.0.4"}},
      {{.kind = Kind::keepNewest, .count = 2}, std::nullopt, {"1.0.3", "1.0.4"}},
  };
  for (const auto& c : cases) {
    const PrunePreview preview = previewPrune(repo, versions, project, c.request);
    const std::optional<Confirmation> question = pruneQuestion(c.request, preview);
    EXPECT_EQ(question ? std::optional(question->title) : std::nullopt, c.title);
    if (question) {
      EXPECT_EQ(*question, pruneConfirmation(*c.title, preview));
    }
    EXPECT_EQ(texts(prune(repo, versions, project, c.request)), c.left);
    // The preview counted the kept versions before the prune ran, so this ties its promise to the
    // actual result.
    EXPECT_EQ(preview.kept, c.left.size());
  }
  EXPECT_THROW(previewPrune(repo, versions, project, {.kind = Kind::olderThanDays, .count = 0}), InputError);
  EXPECT_THROW(prune(repo, versions, project, {.kind = Kind::selected, .versions = {"1.0.4"}}), InputError);
}

TEST_F(LossPreviewTest, QuestionsNameTheVersionsNewestFirst) {
  // One edited file gives counts of one, which brings out the singular wording in the question.
  write("counter.txt", "uncommitted");
  EXPECT_EQ(rollbackConfirmation(previewRollback(repo, versions, project, "1.0.2")).message,
            "This replaces tracked files with v1.0.2 and permanently discards newer snapshots. Uncommitted changes "
            "are backed up first.\n\nDiscards 2 versions: v1.0.4, v1.0.3.\nChanges 1 working file, after backing "
            "up 1 uncommitted change.");
  // Keeping four of five versions deletes only 1.0.0, so this text uses the singular for the
  // deletion and the plural for what is left.
  EXPECT_EQ(pruneConfirmation("Keep newest versions", previewKeepNewest(repo, versions, project, 4)),
            (Confirmation{"Keep newest versions",
                          "Delete 1 version: v1.0.0?\n\n4 versions will be left; the current version v1.0.4 is "
                          "always kept. History entries will remain, but the deleted snapshot data cannot be "
                          "recovered from Kivo."}));
}

TEST(NamedVersionsTest, CountsWhatItDoesNotName) {
  std::vector<VersionModel> list(5);
  // Numbers the list downwards from 1.0.4 to 1.0.0, newest first as in the previews.
  for (std::size_t i = 0; i < list.size(); ++i) list[i].version = "1.0." + std::to_string(4 - i);
  EXPECT_EQ(namedVersions(list), "v1.0.4, v1.0.3, v1.0.2, v1.0.1, v1.0.0");
  // With a limit of two out of five, the other three are only counted. A limit equal to the length
  // leaves nothing to count, so the text is the same as without one.
  EXPECT_EQ(namedVersions(list, 2), "v1.0.4, v1.0.3 and 3 more");
  EXPECT_EQ(namedVersions(list, 5), namedVersions(list));
  EXPECT_EQ(namedVersions({}), "");
}

TEST(PruneInputTest, NumbersMustBeWholeAndAboveZero) {
  // The whole text has to be a number: "2 days" is refused although it starts with one. Only
  // spaces around the number are accepted, as " 7 " shows below.
  for (const char* bad : {"", "abc", "0", "-3", "1.5", "2 days"}) {
    SCOPED_TRACE(bad);
    try {
      parseCountAboveZero(bad);
      ADD_FAILURE() << "accepted";
    } catch (const InputError& error) {
      EXPECT_EQ(error.message(), "Enter a whole number above 0.");
    }
  }
  EXPECT_EQ(parseCountAboveZero(" 7 "), 7);
}

}  // namespace
}  // namespace kivo
