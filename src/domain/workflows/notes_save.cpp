#include "domain/workflows/notes_save.h"

#include "core/filesystem/vault_lock.h"

namespace kivo {

NotesSave saveNotesUnlessChanged(const ProjectRepository& repository, const std::string& id,
                                 const std::string& loaded, const std::string& text) {
  // The repository's save takes the same lock again, which a holder may.
  const VaultLock lock = VaultLock::project(repository.vault(), id, LockMode::exclusive);
  std::string current = repository.loadNotes(id);
  if (current == text) return {.saved = true, .current = std::move(current)};
  if (current != loaded) return {.saved = false, .current = std::move(current)};
  repository.saveNotes(id, text);
  return {.saved = true, .current = text};
}

}  // namespace kivo
