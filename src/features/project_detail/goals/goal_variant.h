#pragma once

#include <QVariantMap>

#include "data/models/goal_model.h"
#include "domain/workflows/goal_save.h"

namespace kivo {

// A goal map as the goals cell holds it (see model_variants) back as the
// engine's record: enumerations by stored name (unknown names read as their
// fallbacks), dates as ISO-8601 text or null. Fails with FormatError when a
// date is not ISO-8601 text. Pure; callable from any thread.
GoalModel goalFromVariant(const QVariantMap& goal);

// The goal editor's values { title, description, type, priority, status,
// deadline } as a GoalDraft; the texts are taken as typed (the save trims
// them), a null or empty deadline means none. Fails like goalFromVariant.
GoalDraft goalDraftFromVariant(const QVariantMap& draft);

}  // namespace kivo
