/*
 * Translates texts that the engine produces in English. The label table is not read at run time:
 * its QT_TRANSLATE_NOOP marks only show the texts to the catalogue extraction, and an entry must
 * match the engine's text exactly, or the lookup finds nothing. engineText looks texts up in the
 * same context and first swaps a text's first number for %1, so one entry serves every count.
 */
#include "engine_texts.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include "desktop/providers/model_variants.h"

namespace kivo {

namespace {

// The engine's fixed display texts, named here so that the catalogue
// extraction finds them; the engine itself knows nothing of translation.
[[maybe_unused]] constexpr const char* kEngineLabels[] = {
    // Goal types, priorities and statuses.
    QT_TRANSLATE_NOOP("kivo-engine", "New Feature"), QT_TRANSLATE_NOOP("kivo-engine", "Development"),
    QT_TRANSLATE_NOOP("kivo-engine", "Bug Fix"), QT_TRANSLATE_NOOP("kivo-engine", "Refactor"),
    QT_TRANSLATE_NOOP("kivo-engine", "Documentation"), QT_TRANSLATE_NOOP("kivo-engine", "Other"),
    QT_TRANSLATE_NOOP("kivo-engine", "Critical"), QT_TRANSLATE_NOOP("kivo-engine", "High"),
    QT_TRANSLATE_NOOP("kivo-engine", "Medium"), QT_TRANSLATE_NOOP("kivo-engine", "Low"),
    QT_TRANSLATE_NOOP("kivo-engine", "Open"), QT_TRANSLATE_NOOP("kivo-engine", "In Progress"),
    QT_TRANSLATE_NOOP("kivo-engine", "Completed"), QT_TRANSLATE_NOOP("kivo-engine", "Cancelled"),
    // Project list filters.
    QT_TRANSLATE_NOOP("kivo-engine", "All"), QT_TRANSLATE_NOOP("kivo-engine", "Clean"),
    QT_TRANSLATE_NOOP("kivo-engine", "Changes"), QT_TRANSLATE_NOOP("kivo-engine", "Overdue"),
    // Notification kinds and the fixed notification titles.
    QT_TRANSLATE_NOOP("kivo-engine", "Upcoming"), QT_TRANSLATE_NOOP("kivo-engine", "Important"),
    QT_TRANSLATE_NOOP("kivo-engine", "Informational"), QT_TRANSLATE_NOOP("kivo-engine", "Rollback completed"),
    QT_TRANSLATE_NOOP("kivo-engine", "Version history changed"),
    QT_TRANSLATE_NOOP("kivo-engine", "New snapshot created"), QT_TRANSLATE_NOOP("kivo-engine", "Goal completed"),
    QT_TRANSLATE_NOOP("kivo-engine", "Goal cancelled"), QT_TRANSLATE_NOOP("kivo-engine", "Goal added"),
    QT_TRANSLATE_NOOP("kivo-engine", "Project activity"),
    QT_TRANSLATE_NOOP("kivo-engine", "Working tree needs attention"),
    // Colour themes and fonts.
    QT_TRANSLATE_NOOP("kivo-engine", "Energetic Orange"), QT_TRANSLATE_NOOP("kivo-engine", "Ocean Blue"),
    QT_TRANSLATE_NOOP("kivo-engine", "Forest Green"), QT_TRANSLATE_NOOP("kivo-engine", "Electric Violet"),
    QT_TRANSLATE_NOOP("kivo-engine", "Sunset Coral"), QT_TRANSLATE_NOOP("kivo-engine", "Monochrome"),
    QT_TRANSLATE_NOOP("kivo-engine", "System Sans"), QT_TRANSLATE_NOOP("kivo-engine", "System Serif"),
    QT_TRANSLATE_NOOP("kivo-engine", "System Monospace"),
    // The home screen's insights.
    QT_TRANSLATE_NOOP("kivo-engine", "Working tree"), QT_TRANSLATE_NOOP("kivo-engine", "%1 with changes"),
    QT_TRANSLATE_NOOP("kivo-engine", "Review changes from the Projects page."),
    QT_TRANSLATE_NOOP("kivo-engine", "All clean"), QT_TRANSLATE_NOOP("kivo-engine", "No uncommitted changes detected."),
    QT_TRANSLATE_NOOP("kivo-engine", "Goal health"), QT_TRANSLATE_NOOP("kivo-engine", "%1 overdue"),
    QT_TRANSLATE_NOOP("kivo-engine", "Open Projects to review deadlines."), QT_TRANSLATE_NOOP("kivo-engine", "On track"),
    QT_TRANSLATE_NOOP("kivo-engine", "%1 goal(s) due this week."), QT_TRANSLATE_NOOP("kivo-engine", "Version momentum"),
    QT_TRANSLATE_NOOP("kivo-engine", "%1 snapshots"), QT_TRANSLATE_NOOP("kivo-engine", "%1% overall goal completion."),
};

}  // namespace

// The context named in the lookups must equal the one in the label table, since a translation is
// found by context and source text together.
QString engineText(std::string_view text) {
  const QString source = toQString(text);
  // A text with a count ("4 snapshots") is looked up as its pattern
  // ("%1 snapshots"), and the count put back in.
  static const QRegularExpression number(QStringLiteral("\\d+"));
  // Only the first run of digits is taken, and taken whole: "12 of 30" is looked up as "%1 of 30",
  // so a second number stays part of the text that must match.
  const QRegularExpressionMatch count = number.match(source);
  // translate gives the source text back when no entry exists, which is how names and error
  // messages without digits pass through unchanged.
  if (!count.hasMatch()) return QCoreApplication::translate("kivo-engine", source.toUtf8().constData());
  // replace edits in place, so it works on a copy of source; the match's positions still fit that
  // copy.
  const QString pattern = QString(source).replace(count.capturedStart(), count.capturedLength(), QStringLiteral("%1"));
  // "45% overall goal completion." becomes "%1% overall goal completion." and arg puts 45 back.
  // Without an entry the pattern itself comes back, and arg restores the original text.
  return QCoreApplication::translate("kivo-engine", pattern.toUtf8().constData()).arg(count.captured());
}

}  // namespace kivo
