#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kivo {

// Display of the dates that cells hold as ISO-8601 text, as the QML
// singleton `DateText`. Patterns are the English display patterns of
// LocalDateTime ("MMM d, yyyy", "MMM d, HH:mm", …), so the interface shows
// dates exactly as the command line does. Stateless; any thread.
class DateText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // `isoText` shown with `pattern`; empty text when `isoText` is not a date.
  Q_INVOKABLE QString format(const QString& isoText, const QString& pattern) const;
};

}  // namespace kivo
