/*
 * Splits a comparison text into rows when it is set, and derives sign, kind and body from the
 * row's prefix whenever a view asks. The rows are the only derived state, so setText() is the
 * single place that must keep them in step with the text.
 */
#include "diff_rows_model.h"

#include <QClipboard>
#include <QGuiApplication>

#include "display_text.h"

namespace kivo {
namespace {

enum class RowKind { added, removed, unchanged };

// Tested in this order, as the rows are built: "+ " first, then "- ".
RowKind kindOf(const QString& row) {
  if (row.startsWith(QLatin1String("+ "))) return RowKind::added;
  if (row.startsWith(QLatin1String("- "))) return RowKind::removed;
  return RowKind::unchanged;
}

}  // namespace

DiffRowsModel::DiffRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void DiffRowsModel::setText(const QString& text) {
  if (text == text_) return;
  beginResetModel();
  text_ = text;
  // Empty parts are kept, so "+ a\n- b\n" gives three rows, the last one empty.
  rows_ = withUnixLineEnds(text).split(QLatin1Char('\n'));
  endResetModel();
  // Emitted after the reset because count is announced by this signal too and must already be the
  // new one.
  emit textChanged();
}

int DiffRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant DiffRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const QString& row = rows_[index.row()];
  const RowKind kind = kindOf(row);
  switch (role) {
    case NumberRole: return index.row() + 1;
    case SignRole:
      // The minus sign U+2212 is for display only; copyAll() works on the rows and so copies the
      // plain hyphen.
      return kind == RowKind::added ? QStringLiteral("+") : kind == RowKind::removed ? QStringLiteral("\u2212")
                                                                                     : QStringLiteral(" ");
    case KindRole:
      return kind == RowKind::added     ? QStringLiteral("added")
             : kind == RowKind::removed ? QStringLiteral("removed")
                                        : QStringLiteral("unchanged");
    // The prefix is cut whatever the kind, so "  x" gives "x" just as "+ x" does.
    case BodyRole: return row.size() > 2 ? row.mid(2) : row;
    default: return {};
  }
}

void DiffRowsModel::copyAll() const { QGuiApplication::clipboard()->setText(rows_.join(QLatin1Char('\n'))); }

QHash<int, QByteArray> DiffRowsModel::roleNames() const {
  return {{NumberRole, "number"}, {SignRole, "sign"}, {KindRole, "kind"}, {BodyRole, "body"}};
}

}  // namespace kivo
