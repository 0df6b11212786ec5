#pragma once

#include <QString>
#include <string_view>

namespace kivo {

// An engine text in the interface's language: the engine's fixed labels
// (goal types, priorities and statuses, project filters, notification kinds
// and the fixed notification titles, colour themes, fonts, the home screen's
// insights), looked up in the context "kivo-engine" of the translation
// catalogues, which engine_texts.cpp fills for them. A text holding a count
// is looked up with %1 in place of its first number. Any other text (error
// messages, history messages, names) has no entry and comes back as it is,
// in English.
QString engineText(std::string_view text);

}  // namespace kivo
