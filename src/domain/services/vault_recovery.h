#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/filesystem/vault_lock.h"

namespace kivo {

// Recovery: every writer orders its steps so that a process killed at any
// point leaves either the old state or one that the next writer finishes.
// What may be left, and what recovery does with it:
// - a temporary file of a replaced record, a hidden snapshot or backup being
//   built, an entry renamed to the trash: removed;
// - a version above the current version of the project record: removed only
//   when a journal proves it was given up (a commit journal naming it while
//   the record does not: the commit never reached its record; a rollback's
//   operation journal). Any other complete version above it is kept and the
//   record moved to the highest of them, with a history entry and a notice;
// - a record that names its current version while the rename that published
//   the snapshot was lost: the complete hidden snapshot is renamed into place;
// - a commit journal (see CommitJournal): finished when the record names its
//   version, else its version discarded and the journal dropped;
// - an operation journal (see WorkingFolderJournal): the rollback, clean or
//   restore it plans is finished, or, when it cannot be, every writer fails
//   saying the folder is between two states and how to finish it;
// - a project record that cannot be read (no valid current version, …):
//   nothing in its versions is touched; the project is listed as damaged;
// - in the projects folder, an import or a creation whose owner is gone:
//   removed; a project folder renamed into place but not yet in the index:
//   added to it (unless another project already tracks its folder, when it is
//   removed); an index entry whose folder was moved to the trash: dropped.

// What recovery repaired or finished is kept as notices of the vault it ran
// on (Vault::takeRecoveryNotices) for the caller to show (kivo-cli prints
// them; the desktop app shows the history entries recovery appends).

// Recovers one project. The caller holds the project lock exclusively.
// Nothing happens for a project without a vault folder. Failures propagate
// (file-system errors); what was done stays done.
void recoverProject(Vault& vault, const std::string& projectId);

// Recovers the vault's own files and the projects folder. The caller holds
// the vault lock exclusively.
void recoverVault(Vault& vault);

// Takes the project lock exclusively (waiting as the lock policy says, and
// telling waiters the project's name) and, when this is the thread's first
// hold of it, recovers the project. Every
// operation that writes a project starts here.
VaultLock lockProjectForWriting(Vault& vault, const std::string& projectId);

// For a reader about to show the working folder against the current
// version (status, the project screen's scan): when recovery has something
// the reader would otherwise show wrongly (an interrupted rollback, clean or
// restore; a current version whose snapshot is not in place; a version
// above it), takes the project lock for writing once, so that recovery runs
// first, and returns true (the record may have changed). Cheap otherwise (a
// file check and a listing of the catalogue's names).
// Fails as lockProjectForWriting.
bool recoverBeforeReading(Vault& vault, const std::string& projectId, const std::string& currentVersion);

// Takes the vault lock exclusively and, when this is the thread's first hold
// of it, recovers the vault.
VaultLock lockVaultForWriting(Vault& vault);

// Recovers the vault and every project that no other operation holds at the
// moment (busy ones are left for their next writer). For the desktop app's
// start; never waits and never fails: a project that cannot be recovered
// now is tried again by its next writer.
void recoverEverythingIdle(Vault& vault);

}  // namespace kivo
