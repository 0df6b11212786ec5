/*
 * Diffs one file between two states on a worker and lays the result out as the rows of a
 * side-by-side list. load() starts the request, whose worker step fills a shared result object;
 * finish() then swaps rows, texts and totals within one model reset. data() builds the rich text
 * of a line each time it is asked for, so a new word colour needs a repaint but no new diff.
 */
#include "file_diff_model.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>

#include <algorithm>
#include <memory>

#include "compared_state_text.h"
#include "data/repositories/project_repository.h"
#include "desktop/app/actions.h"
#include "desktop/providers/model_variants.h"
#include "domain/services/snapshot_settings.h"
#include "domain/workflows/record_steps.h"
#include "domain/workflows/version_diff.h"
#include "core/vault/vault.h"
#include "desktop/app/app_vault.h"

namespace kivo {
namespace {

QString kindName(SideBySideRow::Kind kind) {
  switch (kind) {
    case SideBySideRow::Kind::changed: return QStringLiteral("changed");
    case SideBySideRow::Kind::removed: return QStringLiteral("removed");
    case SideBySideRow::Kind::added: return QStringLiteral("added");
    case SideBySideRow::Kind::unchanged: break;
  }
  return QStringLiteral("unchanged");
}

// Bytes of `text` as rich text that keeps every space and tab.
QString escaped(std::string_view text) {
  // Escaping comes first: done after the replacements, it would turn the "&" of each "&nbsp;" into
  // "&amp;" and the view would show the entity as text. A tab becomes four spaces whatever its
  // column.
  QString html = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toHtmlEscaped();
  html.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
  html.replace(QLatin1Char('\t'), QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
  return html;
}

// The line as rich text with `words` on `mark`; a carriage return at its
// end (a Windows line end) is left out.
QString richLine(const std::optional<HunkLine>& line, const std::vector<WordSpan>& words, const QColor& mark) {
  if (!line) return {};
  std::string_view text = line->text;
  if (text.ends_with('\r')) text.remove_suffix(1);
  // HexArgb keeps the alpha channel: the default removed colour (255, 0, 0, 80) becomes
  // "#50ff0000".
  const QString open = QStringLiteral("<span style=\"background-color:%1\">").arg(mark.name(QColor::HexArgb));
  QString html;
  std::size_t at = 0;
  for (const WordSpan& word : words) {
    // A span may reach into the carriage return cut off above, so both ends are held to the
    // shortened text: with "ab\r", a span 1 to 3 marks 1 to 2, and a span 2 to 3 shrinks to
    // nothing and is skipped.
    const std::size_t begin = std::min(word.begin, text.size());
    const std::size_t end = std::min(word.end, text.size());
    // Skipping a span that starts before `at` keeps the unsigned `begin - at` from wrapping around
    // and no text is written twice.
    if (begin < at || begin >= end) continue;
    html += escaped(text.substr(at, begin - at)) + open + escaped(text.substr(begin, end - begin)) +
            QStringLiteral("</span>");
    at = end;
  }
  return html + escaped(text.substr(at));
}

}  // namespace

FileDiffModel::FileDiffModel(QObject* parent) : QAbstractListModel(parent) {
  // The colours are MEMBER properties without a setter, so the model listens to its own signal to
  // refresh the two roles that depend on them. With no rows, index(count() - 1) would be an
  // invalid index, hence the check.
  connect(this, &FileDiffModel::wordColorsChanged, this, [this] {
    if (!rows_.empty()) emit dataChanged(index(0), index(count() - 1), {LeftRole, RightRole});
  });
}

// Delegates to the other constructor so that the colour connection is made here too.
FileDiffModel::FileDiffModel(Actions* runner, QObject* parent) : FileDiffModel(parent) { runner_ = runner; }

int FileDiffModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant FileDiffModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const Row& row = rows_.at(static_cast<std::size_t>(index.row()));
  const SideBySideRow& line = row.line;
  switch (role) {
    // An empty header is what tells a line row from a hunk row. A hunk row's `line` has neither
    // side, so its numbers read as 0 and its texts as empty.
    case KindRole: return row.header.empty() ? kindName(line.kind) : QStringLiteral("hunk");
    case HeaderRole: return toQString(row.header);
    case OldNumberRole: return line.left ? static_cast<int>(line.left->oldNumber.value_or(0)) : 0;
    case NewNumberRole: return line.right ? static_cast<int>(line.right->newNumber.value_or(0)) : 0;
    case LeftRole: return richLine(line.left, line.leftWords, removedWordColor_);
    case RightRole: return richLine(line.right, line.rightWords, addedWordColor_);
    default: return {};
  }
}

QHash<int, QByteArray> FileDiffModel::roleNames() const {
  return {{KindRole, "kind"},           {HeaderRole, "header"}, {OldNumberRole, "oldNumber"},
          {NewNumberRole, "newNumber"}, {LeftRole, "oldLine"}, {RightRole, "newLine"}};
}

void FileDiffModel::load(const QString& projectId, const QString& fromState, const QString& toState,
                         const QString& path) {
  // Read before the start, so that a request replacing a running one does not signal a change of
  // `loading` that did not happen.
  const bool wasLoading = loading();
  // Made by QML, the model diffs through its engine's Actions.
  if (!runner_) runner_ = Actions::of(qmlEngine(this));
  // Both callbacks share this object: the worker step writes it and the result step reads it
  // afterwards, so the returned QVariant stays empty. Shared ownership keeps it alive until the
  // last callback is gone.
  auto loaded = std::make_shared<Loaded>();
  diffing_.start(
      *runner_,
      [loaded, id = projectId.toStdString(), from = comparedState(fromState), to = comparedState(toState),
       file = path.toStdString()] {
        const SnapshotSettings versions{appVault()};
        const ProjectModel project = storedProjectRecord(ProjectRepository(appVault()), id);
        loaded->diff = diffStateFile(versions, project, from, to, file);
        loaded->unified = unifiedDiffText(loaded->diff, from, to);
        return QVariant();
      },
      this,
      [this, path, loaded](const QString& error, const QVariant&) {
        // A null result tells finish() to leave the model empty, since a failed step may have
        // filled only part of `loaded`.
        finish(path, error, error.isEmpty() ? loaded.get() : nullptr);
      });
  if (!wasLoading) emit loadingChanged();
}

void FileDiffModel::finish(const QString& path, const QString& error, const Loaded* loaded) {
  beginResetModel();
  // Everything of the previous file goes first, so after a failure only the path and the error are
  // set.
  rows_.clear();
  largestNumber_ = 0;
  path_ = path;
  error_ = error;
  message_.clear();
  unifiedText_.clear();
  addedLines_ = removedLines_ = 0;
  if (loaded) {
    const FileDiff& diff = loaded->diff;
    for (const DiffHunk& hunk : diff.text.hunks) {
      rows_.push_back({hunk.header(), {}});
      for (const SideBySideRow& line : hunk.rows) rows_.push_back({{}, line});
      largestNumber_ = std::max({largestNumber_, static_cast<int>(hunk.oldStart + hunk.oldCount),
                                 static_cast<int>(hunk.newStart + hunk.newCount)});
    }
    // The content kind is tested before the empty rows, otherwise a binary or too large file
    // without hunks would read "No differences.".
    if (diff.content == DiffContent::binary) {
      message_ = toQString(kBinaryFileLine);
    } else if (diff.content == DiffContent::tooLarge) {
      message_ = toQString(kFileTooLargeLine);
    } else if (rows_.empty()) {
      message_ = QCoreApplication::translate("FileDiffModel", "No differences.");
    }
    unifiedText_ = toQString(loaded->unified);
    addedLines_ = static_cast<int>(diff.text.addedLines);
    removedLines_ = static_cast<int>(diff.text.removedLines);
  }
  endResetModel();
  // Signalled after the reset, so that bindings read the new rows and totals together.
  emit diffChanged();
  emit loadingChanged();
}

int FileDiffModel::copyUnified() const {
  QGuiApplication::clipboard()->setText(unifiedText_);
  // Counts line ends, not lines: "a\nb\n" gives 2, and so does "a\nb\nc".
  return static_cast<int>(unifiedText_.count(QLatin1Char('\n')));
}

}  // namespace kivo
