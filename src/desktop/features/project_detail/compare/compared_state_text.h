#pragma once

#include <QString>

#include "domain/workflows/state_comparison.h"

namespace kivo {

// The state a screen names: an empty text for the working folder, otherwise
// a version text ("1.2.0"). Pure.
inline ComparedState comparedState(const QString& state) {
  return state.isEmpty() ? ComparedState::working() : ComparedState::ofVersion(state.toStdString());
}

}  // namespace kivo
