#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "domain/workflows/confirmation.h"

namespace kivo {

// The question a destructive action asks before it runs, as QML reads it:
// `title` and `message`, and `option`, the text of a check box under the
// message, empty for none.
struct ConfirmationValue {
  Q_GADGET
  QML_VALUE_TYPE(confirmation)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString message MEMBER message)
  Q_PROPERTY(QString option MEMBER option)

 public:
  QString title;
  QString message;
  QString option;

  static ConfirmationValue of(const Confirmation& question, const QString& option = {}) {
    return {QString::fromStdString(question.title), QString::fromStdString(question.message), option};
  }
};

}  // namespace kivo
