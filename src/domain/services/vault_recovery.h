#pragma once

#include <string>
#include <string_view>

#include "core/filesystem/vault_lock.h"

namespace kivo {

// Recovery: every writer orders its steps so that a process killed at any
// point leaves either the old state or one that the next writer finishes.
// What may be left, and what recovery does with it:
// - a temporary file of a replaced record, a hidden snapshot or backup being
//   built, an entry renamed to the trash: removed;
// - a version above the current version of the project record: it was never
//   acknowledged (a commit publishes a version by storing the record), or it
//   is one a rollback already gave up: moved to the trash and removed;
// - a commit journal (see CommitJournal): finished when the record names its
//   version, dropped otherwise;
// - in the projects folder, an import or a creation whose owner is gone:
//   removed; a project folder renamed into place but not yet in the index:
//   added to it (unless another project already tracks its folder, when it is
//   removed); an index entry whose folder was moved to the trash: dropped.

// Recovers one project. The caller holds the project lock exclusively.
// Nothing happens for a project without a vault folder. Failures propagate
// (file-system errors); what was done stays done.
void recoverProject(const std::string& projectId);

// Recovers the vault's own files and the projects folder. The caller holds
// the vault lock exclusively.
void recoverVault();

// Takes the project lock exclusively (waiting as the lock policy says, and
// telling waiters the project's name) and, when this is the thread's first
// hold of it, recovers the project. Every
// operation that writes a project starts here.
VaultLock lockProjectForWriting(const std::string& projectId);

// Takes the vault lock exclusively and, when this is the thread's first hold
// of it, recovers the vault.
VaultLock lockVaultForWriting();

// Recovers the vault and every project that no other operation holds at the
// moment (busy ones are left for their next writer). For the desktop app's
// start; never waits and never fails: a project that cannot be recovered
// now is tried again by its next writer.
void recoverEverythingIdle();

}  // namespace kivo
