#pragma once

#include <QString>

#include "core/support/errors.h"
#include "desktop/providers/model_variants.h"

namespace kivo {

// What a form shows under a field: the message of the InputError that
// `check` (a domain check such as checkCommitMessage) throws, or empty text
// when the value passes. Other failures propagate.
template <class Check>
QString inputErrorText(const Check& check) {
  try {
    check();
    return {};
  } catch (const InputError& error) {
    return toQString(error.message());
  }
}

}  // namespace kivo
