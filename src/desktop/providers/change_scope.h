#pragma once

namespace kivo {

// What a workflow may have changed in the vault, from the narrowest to the
// widest; Providers reloads the cells that show it (see Providers::invalidate).
enum class ChangeScope {
  nothing,        // read-only work
  notes,          // one project's notes file
  projectRecord,  // one project's record (its change flag), so the lists too
  project,        // anything inside one project: record, versions, goals, history
  projectList,    // the set of projects: created, imported or deleted ones
};

}  // namespace kivo
