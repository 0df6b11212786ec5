#pragma once

#include <string>

#include "data/repositories/project_repository.h"

namespace kivo {

// What saving the notes found.
struct NotesSave {
  // False when the notes file no longer held the text the editor started
  // from: another writer (kivo-cli, another window) changed it, and it was
  // left as it is.
  bool saved = false;
  // The notes as stored now: `text` when saved, else the other writer's.
  std::string current{};
};

// Replaces project `id`'s notes with `text`, unless the notes file changed
// since the editor loaded `loaded` (what it read, or last saved): compared
// and written under the project's lock, so no save ever overwrites notes it
// has not seen. Saving what the file already holds writes nothing. Fails with
// the lock's and the file system's errors.
NotesSave saveNotesUnlessChanged(const ProjectRepository& repository, const std::string& id,
                                 const std::string& loaded, const std::string& text);

}  // namespace kivo
