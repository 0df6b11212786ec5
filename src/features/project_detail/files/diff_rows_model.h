#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace kivo {

// The rows of one file comparison for display: the comparison text split at
// line feeds, each row numbered from 1 with the sign and kind its prefix gives
// ("+ " added, "- " removed, anything else unchanged).
//
// Roles: `number`, `sign` ("+", "−" (U+2212) or " "), `kind` ("added",
// "removed" or "unchanged"), `body` (the row without its two-character prefix
// when it is longer than two characters, otherwise the row as it is).
//
// Interface thread only.
class DiffRowsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  // The comparison text; setting it replaces every row.
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(int count READ rowCount NOTIFY textChanged)

 public:
  enum Role { NumberRole = Qt::UserRole + 1, SignRole, KindRole, BodyRole };

  explicit DiffRowsModel(QObject* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Puts every row, as the comparison text has it, on the clipboard: the
  // view selects within one row only.
  Q_INVOKABLE void copyAll() const;

 signals:
  void textChanged();

 private:
  QString text_;
  QStringList rows_;
};

}  // namespace kivo
