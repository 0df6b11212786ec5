#pragma once

#include <QVariantMap>

#include "domain/workflows/goal_save.h"

namespace kivo {

// The goal editor's values { title, description, type, priority, status,
// deadline } as a GoalDraft: enumerations by stored name (unknown names read
// as their fallbacks), the texts as typed (the save trims them), the deadline
// as ISO-8601 text, none when null or empty. Fails with FormatError when the
// deadline is not ISO-8601 text. Pure; callable from any thread.
GoalDraft goalDraftFromVariant(const QVariantMap& draft);

}  // namespace kivo
