/*
 * Keeps the preferred font families usable everywhere by registering the embedded icon font and
 * pointing each family that is not installed at a platform one.
 */
#include "app_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtDebug>

namespace kivo {
namespace {

// The family the platform picks for a generic style, e.g. serif.
QString platformFamily(QFont::StyleHint hint, const QString& generic) {
  QFont font(generic);
  font.setStyleHint(hint);
  return QFontInfo(font).family();
}

void substituteWhenMissing(const QString& family, const QString& replacement) {
  // Skipping installed families keeps the real font in use, and an empty replacement would leave
  // the substitution pointing nowhere.
  if (!QFontDatabase::hasFamily(family) && !replacement.isEmpty()) {
    QFont::insertSubstitution(family, replacement);
  }
}

}  // namespace

void installAppFonts() {
  // A negative id means the font was not registered; start-up goes on after the warning.
  if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf")) < 0) {
    qWarning("Cannot load the embedded Material Icons font; icons will not show");
  }
  substituteWhenMissing(QStringLiteral("Segoe UI"), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  substituteWhenMissing(QStringLiteral("Georgia"), platformFamily(QFont::Serif, QStringLiteral("serif")));
  substituteWhenMissing(QStringLiteral("Consolas"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

}  // namespace kivo
