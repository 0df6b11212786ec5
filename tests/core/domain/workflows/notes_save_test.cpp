#include "domain/workflows/notes_save.h"

#include <gtest/gtest.h>

#include "workflow_test_support.h"

namespace kivo {
namespace {

using NotesSaveTest = test::WorkflowTest;

// The editor loaded "loaded"; the file holds `onDisk` when it saves `text`.
TEST_F(NotesSaveTest, SavesOnlyOverTheTextTheEditorLoaded) {
  struct Case {
    const char* label;
    const char* onDisk;
    const char* text;
    bool saved;
    const char* stored;  // the file afterwards, and the outcome's `current`
  };
  const Case cases[] = {
      {"unchanged underneath", "loaded", "mine", true, "mine"},
      {"changed underneath", "theirs", "mine", false, "theirs"},
      {"changed underneath to what is typed", "mine", "mine", true, "mine"},
  };
  const ProjectModel project = createProject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    repo.saveNotes(project.id, c.onDisk);
    const NotesSave outcome = saveNotesUnlessChanged(repo, project.id, "loaded", c.text);
    EXPECT_EQ(outcome.saved, c.saved);
    EXPECT_EQ(outcome.current, c.stored);
    EXPECT_EQ(repo.loadNotes(project.id), c.stored);
  }
}

}  // namespace
}  // namespace kivo
