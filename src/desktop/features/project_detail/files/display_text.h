#pragma once

#include <QString>

namespace kivo {

// `text` as a view shows it: Windows line ends ("\r\n") become "\n", so a
// line does not show as itself plus an empty line. Pure.
inline QString withUnixLineEnds(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace kivo
